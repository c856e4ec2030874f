// The drawing's database, its transactions and queries.
#pragma once

#include <string>

#include "allplan/noi_arch.h"
#include "allplan/noi_base.h"

class ALLPLANHOST_API CNOI_Database : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    explicit CNOI_Database(std::wstring fileName);
    const std::wstring& FileName() const { return fileName_; }
    // Writes one object (and what it owns) into the database; raises on failure.
    void WriteObject(const CNOI_SmartPtr<CNOI_DBObject>& object);

private:
    std::wstring fileName_;
};

class ALLPLANHOST_API CNOI_RuntimeSystem {
public:
    // The active drawing's database; raises the host's error when it cannot be opened.
    static void openActiveDatabase(CNOI_SmartPtr<CNOI_Database>& database);
    static void openDatabase(const std::wstring& fileName, CNOI_SmartPtr<CNOI_Database>& database);
    // Closes it (an empty pointer is recorded and ignored).
    static void closeDatabase(const CNOI_SmartPtr<CNOI_Database>& database);
};

class ALLPLANHOST_API CNOI_Transaction {
public:
    CNOI_Transaction();
    ~CNOI_Transaction();
    CNOI_Transaction(const CNOI_Transaction&) = delete;
    CNOI_Transaction& operator=(const CNOI_Transaction&) = delete;
    void StartTransaction(const CNOI_SmartPtr<CNOI_Database>& database);
    void Commit();
    void Abort();

private:
    CNOI_SmartPtr<CNOI_Database> database_;
    bool open_ = false;
};

class ALLPLANHOST_API CNOI_DatabaseQuery : public CNOI_Object {
    CNOI_DECLARE_RUNTIME_CLASS()
public:
    static CNOI_SmartPtr<CNOI_DatabaseQuery> CreateObj();
    // Appends to list every object of the database that is of runtimeClass and carries the
    // selection mark, in the drawing's order; parent empty: the whole drawing. When
    // clearMarks is true the marks are taken away afterwards.
    void selectObjectsByActiveFlag(const CNOI_SmartPtr<CNOI_Database>& database,
                                   const CNOI_RuntimeClass* runtimeClass, CNOI_DBObjectList& list,
                                   const CNOI_SmartPtr<CNOI_DBObject>& parent, bool clearMarks);
};
