#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "browserlink/communicationautomaton.h"
#include "testsupport.h"

namespace {

// Handlers that answer what the test sets and count their calls.
class ScriptedHandlers : public HostHandlers {
public:
    AutomatonState composition = END, apply = END, material = END;
    int compositions = 0, applies = 0, materials = 0;
    size_t depthAtMaterial = 0;  // frames on the stack while the material handler runs
    std::string lastOption;  // "options"."action" of the last handled document

    AutomatonState onComposition(CommunicationAutomaton&, rapidjson::Document& d) override {
        ++compositions;
        note(d);
        return composition;
    }
    AutomatonState onApply(CommunicationAutomaton&, rapidjson::Document& d) override {
        ++applies;
        note(d);
        return apply;
    }
    AutomatonState parseMaterial(CommunicationAutomaton& a, rapidjson::Document& d, std::string& reply) override {
        ++materials;
        depthAtMaterial = a.depth();
        note(d);
        reply = "scribbled by the handler";
        return material;
    }

private:
    void note(rapidjson::Document& d) {
        lastOption.clear();
        if (d.IsObject() && d.HasMember("options") && d["options"].IsObject() &&
            d["options"].HasMember("action") && d["options"]["action"].IsString())
            lastOption = d["options"]["action"].GetString();
    }
};

struct Answer {
    bool ok;
    std::string text;  // without the NUL
    uint32_t length;   // as processMessage gave it
    bool none;         // no reply buffer at all
};

class AutomatonTest : public testing::Test {
protected:
    BoundSink bound;
    ScriptedHandlers handlers;
    CommunicationAutomaton automaton{handlers};

    Answer send(const std::string& text) {
        char* reply = nullptr;
        uint32_t length = 12345;
        bool ok = automaton.processMessage(text.data(), text.size(), &reply, &length);
        Answer a{ok, reply ? std::string(reply) : std::string(), length, reply == nullptr};
        if (reply) {
            EXPECT_EQ(reply[length - 1], '\0');
            EXPECT_EQ(std::strlen(reply) + 1, length);
        }
        std::free(reply);
        return a;
    }
};

const std::string kOk = "purejson|{\"command\":\"OK\"}";
const std::string kFailed = "purejson|{\"command\":\"FAILED\"}";

std::string composition(const char* command, const char* name = "Wall A#VTID12",
                        const char* options = nullptr) {
    std::string m = "purejson|{\"command\":\"" + std::string(command) +
                    "\",\"type\":\"skladby\",\"data\":{\"nazev\":\"" + name +
                    "\",\"MaterialsThicknesses\":[0.1,0.2]}";
    if (options) m += std::string(",\"options\":{\"action\":\"") + options + "\"}";
    return m + "}";
}

std::string material(const char* name = "Brick", const char* options = nullptr) {
    std::string m = "purejson|{\"command\":\"insert\",\"type\":\"material\",\"data\":{\"nazev\":\"" +
                    std::string(name) + "\"}";
    if (options) m += std::string(",\"options\":{\"action\":\"") + options + "\"}";
    return m + "}";
}

TEST_F(AutomatonTest, RepliesCountTheirNul) {
    EXPECT_EQ(automaton.depth(), 1u);
    EXPECT_EQ(automaton.topState(), IDDLE);
    Answer ok = send(material());
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.text, kOk);
    EXPECT_EQ(ok.length, 26u);
    handlers.material = FAIL;
    Answer failed = send(material());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.text, kFailed);
    EXPECT_EQ(failed.length, 30u);
}

struct ClassifyCase {
    std::string message;
    const char* reply;  // "OK", "FAILED" or "" (no reply)
    int compositions, applies, materials;
    const char* logLine;  // a line the step must log, or nullptr
};

class Classification : public AutomatonTest, public testing::WithParamInterface<ClassifyCase> {};

TEST_P(Classification, RoutesAndAnswers) {
    const ClassifyCase& c = GetParam();
    Answer a = send(c.message);
    if (*c.reply == 0) {
        EXPECT_TRUE(a.none);
        EXPECT_EQ(a.length, 0u);
        EXPECT_FALSE(a.ok);
    } else {
        EXPECT_EQ(a.text, "purejson|{\"command\":\"" + std::string(c.reply) + "\"}");
    }
    EXPECT_EQ(handlers.compositions, c.compositions);
    EXPECT_EQ(handlers.applies, c.applies);
    EXPECT_EQ(handlers.materials, c.materials);
    if (c.logLine) {
        EXPECT_TRUE(bound.sink.has(c.logLine)) << c.logLine;
    }
    EXPECT_EQ(automaton.topState(), IDDLE);
}

INSTANTIATE_TEST_SUITE_P(Cases, Classification, testing::Values(
    ClassifyCase{composition("insert"), "OK", 1, 0, 0, "COMPOSITION"},
    ClassifyCase{composition("Insert"), "OK", 1, 0, 0, nullptr},
    ClassifyCase{composition("APPLY"), "OK", 0, 1, 0, nullptr},
    ClassifyCase{composition("delete"), "FAILED", 0, 0, 0, "Missing MaterialsThicknesses"},
    ClassifyCase{composition("inserts"), "FAILED", 0, 0, 0, "Missing MaterialsThicknesses"},
    ClassifyCase{"PUREJSON|{\"type\":\"Skladby\",\"data\":{}}", "OK", 0, 0, 1, "MATERIAL"},
    ClassifyCase{"123456789{\"data\":{},\"command\":7}", "OK", 0, 0, 1, nullptr},
    ClassifyCase{"purejson|{\"type\":\"skladby\",\"data\":{\"MaterialsThicknesses\":[]}}", "FAILED", 0, 0, 0, "Missing MaterialsThicknesses"},
    ClassifyCase{"purejson|{\"type\":\"skladby\",\"command\":\"insert\",\"data\":{\"MaterialsThicknesses\":{}}}", "FAILED", 0, 0, 0, "Missing MaterialsThicknesses"},
    ClassifyCase{"purejson|{\"type\":\"skladby\",\"command\":\"insert\",\"data\":{}}", "FAILED", 0, 0, 0, "FAIL"},
    ClassifyCase{"purejson|{\"type\":\"skladby\",\"command\":\"insert\"}", "FAILED", 0, 0, 0, "Json is invalid."},
    ClassifyCase{"purejson|{\"type\":\"material\",\"data\":[1]}", "FAILED", 0, 0, 0, "Json is invalid."},
    ClassifyCase{"purejson|{\"type\":\"skl\\u0000adby\",\"data\":{}}", "OK", 0, 0, 1, nullptr},
    ClassifyCase{"purejson|[1,2]", "", 0, 0, 0, "Error: Invalid JSON have been recieved."},
    ClassifyCase{"purejson|{\"data\":{}", "", 0, 0, 0, "Error: Invalid JSON have been recieved."},
    ClassifyCase{"purejson|{\"data\":{}} x", "", 0, 0, 0, nullptr},
    ClassifyCase{"purejson|{\"data\":{},}", "", 0, 0, 0, nullptr},
    ClassifyCase{"purejson|{\"data\":NaN}", "", 0, 0, 0, nullptr},
    ClassifyCase{"purejson", "", 0, 0, 0, nullptr},
    ClassifyCase{"", "", 0, 0, 0, nullptr},
    ClassifyCase{std::string("purejson|{\"data\":{}}\0garbage", 28), "OK", 0, 0, 1, nullptr}));

TEST_F(AutomatonTest, InvalidJsonLeavesTheStackAndTheNextMessageIsServed) {
    send(material());
    size_t depth = automaton.depth();
    EXPECT_TRUE(send("purejson|nonsense").none);
    EXPECT_EQ(automaton.depth(), depth);
    EXPECT_EQ(send(material()).text, kOk);
}

TEST_F(AutomatonTest, StackAfterEndFailAndAsk) {
    send(material());
    send(composition("insert"));
    EXPECT_EQ(automaton.depth(), 3u);  // each END leaves one more IDDLE frame
    EXPECT_EQ(automaton.topState(), IDDLE);
    handlers.apply = FAIL;
    send(composition("apply"));
    EXPECT_EQ(automaton.depth(), 1u);
    send(material());
    handlers.composition = ASK;
    send(composition("insert"));
    EXPECT_EQ(automaton.depth(), 1u);
    EXPECT_EQ(automaton.topState(), IDDLE);
}

TEST_F(AutomatonTest, StateLogOfAnInsertThatAsksAndIsAnswered) {
    handlers.composition = ASK;
    Answer question = send(composition("insert", "Stena \\\"X\\\"\\\\1"));
    EXPECT_TRUE(question.ok);
    EXPECT_EQ(question.text,
              "purejson|{\"command\":\"EXISTASK\",\"subtype\":\"skladba\",\"data\":{\"name\": "
              "\"Stena \\\"X\\\"\\\\1\"}}");
    rapidjson::Document parsed;
    parsed.Parse(question.text.c_str() + 9);
    ASSERT_TRUE(parsed.IsObject());
    EXPECT_STREQ(parsed["data"]["name"].GetString(), "Stena \"X\"\\1");
    EXPECT_TRUE(bound.sink.inOrder({"IDDLE", "COMPOSITION", "ASK", "onAskName"}));

    handlers.composition = END;
    bound.sink.clear();
    EXPECT_EQ(send(composition("insert", "Stena", "overwrite")).text, kOk);
    EXPECT_EQ(handlers.lastOption, "overwrite");
    EXPECT_EQ(bound.sink.texts(),
              (std::vector<std::string>{"IDDLE", "COMPOSITION", "END", "Uplink: " + kOk,
                                        "Downlink: " + composition("insert", "Stena", "overwrite") + "."}));
}

// A composition or apply handler that hands over to the material handler stays on the
// stack below the material frame, and stays there after the step.
TEST_F(AutomatonTest, HandingOverToTheMaterialHandlerKeepsTheHandlersFrame) {
    for (const char* command : {"insert", "apply"}) {
        SCOPED_TRACE(command);
        CommunicationAutomaton fresh(handlers);
        handlers.composition = handlers.apply = MATERIAL;
        handlers.material = END;
        const std::string m = composition(command);
        char* reply = nullptr;
        uint32_t length = 0;
        EXPECT_TRUE(fresh.processMessage(m.data(), m.size(), &reply, &length));
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(std::string(reply), kOk);
        std::free(reply);
        EXPECT_EQ(handlers.depthAtMaterial, 3u);  // IDDLE, the handler's frame, MATERIAL
        EXPECT_EQ(fresh.depth(), 3u);             // IDDLE, the handler's frame, IDDLE
        EXPECT_EQ(fresh.topState(), IDDLE);
    }
}

TEST_F(AutomatonTest, QuestionSubtypes) {
    handlers.apply = ASK;
    handlers.material = ASK;
    EXPECT_NE(send(composition("apply")).text.find("\"subtype\":\"material\""), std::string::npos);
    EXPECT_NE(send(material("Cihla")).text.find("\"subtype\":\"material\",\"data\":{\"name\": \"Cihla\"}}"),
              std::string::npos);
    // After a question the next message is classified afresh, whatever its kind.
    handlers.composition = END;
    EXPECT_EQ(send(composition("insert")).text, kOk);
    EXPECT_EQ(handlers.compositions, 1);
}

TEST_F(AutomatonTest, QuestionNameEscapesControlCharacters) {
    handlers.material = ASK;
    std::string reply = send(material("a\\u0001b\\nc\\td\\u001f/")).text;
    EXPECT_NE(reply.find("\"name\": \"a\\u0001b\\nc\\td\\u001F/\"}}"), std::string::npos) << reply;
    rapidjson::Document parsed;
    parsed.Parse(reply.c_str() + 9);
    EXPECT_TRUE(parsed.IsObject());
}

TEST_F(AutomatonTest, QuestionWithoutANameFailsInTheSameStep) {
    handlers.material = ASK;
    Answer a = send("purejson|{\"type\":\"x\",\"data\":{\"nazev\":5}}");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.text, kFailed);
    EXPECT_EQ(automaton.depth(), 1u);
    EXPECT_TRUE(bound.sink.inOrder({"MATERIAL", "ASK", "onAskName", "FAIL"}));
    // The next message is answered as its own.
    handlers.material = END;
    EXPECT_EQ(send(material()).text, kOk);
}

TEST_F(AutomatonTest, UnknownStateFailsTheStep) {
    handlers.material = static_cast<AutomatonState>(1);
    Answer a = send(material());
    EXPECT_EQ(a.text, kFailed);
    EXPECT_TRUE(bound.sink.inOrder({"MATERIAL", "DEFAULT - weird!", "FAIL"}));
    handlers.material = static_cast<AutomatonState>(99);
    EXPECT_EQ(send(material()).text, kFailed);
    handlers.material = END;
    EXPECT_EQ(send(material()).text, kOk);
    EXPECT_EQ(automaton.topState(), IDDLE);
}

TEST_F(AutomatonTest, AnErrorThatEscapesAHandlerFailsTheStep) {
    class Throwing : public ScriptedHandlers {
    public:
        AutomatonState parseMaterial(CommunicationAutomaton&, rapidjson::Document&, std::string&) override {
            throw std::runtime_error("out of luck");
        }
    } throwing;
    CommunicationAutomaton other(throwing);
    char* reply = nullptr;
    uint32_t length = 0;
    const std::string m = material();
    EXPECT_FALSE(other.processMessage(m.data(), m.size(), &reply, &length));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply), kFailed);
    std::free(reply);
    EXPECT_EQ(other.depth(), 1u);
    EXPECT_TRUE(bound.sink.has("Error: out of luck"));
}

TEST_F(AutomatonTest, DownlinkIsCutAtTheLineLimit) {
    std::string name(2000, 'n');
    send(material(name.c_str()));
    std::string downlink = bound.sink.texts().back();
    EXPECT_EQ(downlink.size(), 511u);
    EXPECT_EQ(downlink.rfind("Downlink: purejson|", 0), 0u);
}

// The parse decodes the texts in place, in the message; the log still shows the message as
// it came.
TEST_F(AutomatonTest, DownlinkShowsTheMessageAsReceived) {
    const std::string m = material("Zdi\\u0161\\\"2\\\"");
    send(m);
    EXPECT_EQ(bound.sink.texts().back(), "Downlink: " + m + ".");
}

// In place, the document of a frame shares the message's memory, and only while the frame
// lives.
TEST_F(AutomatonTest, AMessageParsedInPlaceIsSharedByItsFrameOnly) {
    class Names : public ScriptedHandlers {
    public:
        std::string name;
        AutomatonState onComposition(CommunicationAutomaton& a, rapidjson::Document& d) override {
            name = d["data"]["nazev"].GetString();
            return ScriptedHandlers::onComposition(a, d);
        }
    } names;
    CommunicationAutomaton inPlace(names);
    auto step = [&](const std::string& m) {
        std::shared_ptr<MessageMemory> memory = MessageMemory::copyOf(m.data(), m.size());
        char* reply = nullptr;
        uint32_t length = 0;
        inPlace.processMessage(memory, &reply, &length);
        std::free(reply);
        return memory.use_count();
    };
    EXPECT_EQ(step(composition("insert", "A\\u00e1\\\"")), 1);
    EXPECT_EQ(names.name, "A\xc3\xa1\"");
    names.composition = MATERIAL;  // the handler's frame stays on the stack
    EXPECT_EQ(step(composition("insert")), 2);
    names.material = FAIL;  // a failed step empties the stack
    EXPECT_EQ(step(material()), 1);
    EXPECT_EQ(inPlace.depth(), 1u);
}

// Messages nested 10^4 to 10^6 deep, in arrays and in objects, are answered, and their
// documents dropped after the step, without walking them; a frame holding one is copied.
TEST_F(AutomatonTest, DeeplyNestedMessagesAreAnsweredWithoutExhaustingTheStack) {
    for (const size_t depth : {size_t(10000), size_t(100000), size_t(1000000)}) {
        for (const bool objects : {false, true}) {
            std::string deep = "purejson|{\"data\":{\"nazev\":\"N\"},\"x\":";
            for (size_t i = 0; i < depth; ++i) deep += objects ? "{\"x\":" : "[";
            deep += "0";
            deep.append(depth, objects ? '}' : ']');
            deep += "}";
            EXPECT_EQ(send(deep).text, kOk) << depth;
            if (depth < 1000000) continue;
            rapidjson::Document document;
            document.Parse<rapidjson::kParseIterativeFlag>(deep.c_str() + kPrefixLength);
            const DocumentStackFrame frame(MATERIAL, std::move(document));
            const DocumentStackFrame copy(frame);
            size_t levels = 0;
            for (const rapidjson::Value* at = &copy.document["x"]; at->IsArray() || at->IsObject(); ++levels)
                at = at->IsArray() ? &(*at)[0] : &at->MemberBegin()->value;
            EXPECT_EQ(levels, depth);
            if (objects) continue;
            deep.pop_back();  // unfinished: no object
            EXPECT_TRUE(send(deep).none);
        }
    }
}

TEST_F(AutomatonTest, TraceLinesAroundEachStepAndNoStateNameForApply) {
    send(composition("apply"));
    std::vector<CaptureSink::Line> lines = bound.sink.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].kind, 'm');
    EXPECT_EQ(lines[0].text, "==============================\n<<< incoming <<<");
    EXPECT_EQ(lines[1].text, composition("apply"));
    std::vector<std::string> states;
    for (const CaptureSink::Line& line : lines)
        if (line.kind == 'i') states.push_back(line.text);
    EXPECT_EQ(states, (std::vector<std::string>{"IDDLE", "END"}));
    bool answer = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        answer |= lines[i].text == "------------------------------\nAnswer >>" && lines[i + 1].text == kOk;
    EXPECT_TRUE(answer);
}

TEST(DocumentStackFrame, MoveLeavesNullAndCopyIsDeep) {
    rapidjson::Document d;
    d.Parse("{\"a\":[1,2]}");
    DocumentStackFrame moved(MATERIAL, std::move(d));
    EXPECT_TRUE(d.IsNull());
    DocumentStackFrame copy(moved);
    moved.document["a"].PushBack(3, moved.document.GetAllocator());
    EXPECT_EQ(copy.document["a"].Size(), 2u);
    EXPECT_EQ(copy.state, MATERIAL);
}

// The texts of a document parsed in place are the message's own bytes: a copy of its frame
// keeps the message's memory, so its texts outlive the frame it was copied from.
TEST(DocumentStackFrame, CopyOfAnInPlaceDocumentKeepsItsTexts) {
    std::shared_ptr<MessageMemory> memory = MessageMemory::copyOf("{\"a\":[\"text\"]}", 14);
    ASSERT_TRUE(memory);
    std::optional<DocumentStackFrame> copy;
    {
        rapidjson::Document d(&memory->values());
        ASSERT_FALSE(d.ParseInsitu(memory->text()).HasParseError());
        DocumentStackFrame parsed(MATERIAL, std::move(d), memory);
        copy.emplace(parsed);
    }
    EXPECT_EQ(memory.use_count(), 2);
    memory.reset();
    EXPECT_EQ(std::string(copy->document["a"][0].GetString()), "text");
}

}  // namespace
