#include "AttributeNames.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "PageData.h"
#include "Report.h"

bool AttributeNameFits(const char* name) { return std::strlen(name) < API_NameLen; }

bool CheckAttributeName(const char* name) {
    if (AttributeNameFits(name)) return true;
    WriteReport("The name is too long for the host: %u bytes (at most %u).",
                static_cast<unsigned>(std::strlen(name)), static_cast<unsigned>(API_NameLen - 1));
    return false;
}

API_Attribute ClearedAttribute(API_AttrTypeID type) {
    API_Attribute attribute;
    std::memset(&attribute, 0, sizeof attribute);
    attribute.header.typeID = type;
    return attribute;
}

bool SearchAttributeByName(CommunicationAutomaton&, API_AttrTypeID type, const char* name, Int16& index) {
    API_Attr_Head head;
    std::memset(&head, 0, sizeof head);
    head.typeID = type;
    if (!AttributeNameFits(name)) {
        index = 0;
        return false;
    }
    CHCopyC(name, head.name);
    WriteReport("Searching for %s", name);
    const GSErrCode err = ACAPI_Attribute_Search(&head);
    index = head.index;
    return err == NoError;
}

bool ReadNameAnswer(const rapidjson::Value& root, NameAnswer& answer) {
    const rapidjson::Value* options = JsonObject(root, "options");
    const rapidjson::Value* action = options != nullptr ? JsonMember(*options, "action") : nullptr;
    WriteReport("document has options %d", action != nullptr ? 1 : 0);
    if (action == nullptr || !action->IsString()) return false;
    const std::string text(action->GetString(), action->GetStringLength());
    if (text == "overwrite") {
        answer = AnswerOverwrite;
        WriteReport("overwrite");
        return true;
    }
    if (text == "createUniqueName") {
        answer = AnswerUniqueName;
        WriteReport("createUniqueName");
        return true;
    }
    return false;
}

int ApplyNameAnswer(NameAnswer answer, API_AttrTypeID type, Int16 existing, const GS::UniString& name,
                    int result, const CreateNamed& create) {
    if (answer == AnswerOverwrite && result == NameTaken) {
        API_Attr_Head head;
        std::memset(&head, 0, sizeof head);
        head.typeID = type;
        head.index = existing;
        if (ACAPI_Attribute_Delete(&head) != NoError) return CreationFailed;
        return create(name);
    }
    if (answer == AnswerUniqueName) {
        for (unsigned n = 1; n <= 1000 && result == NameTaken; ++n) {
            char suffix[50];
            std::snprintf(suffix, sizeof suffix, " [%u]", n);
            result = create(name + GS::UniString(suffix, CC_Default));
        }
    }
    return result;
}
