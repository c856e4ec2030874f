// The frame every command runs its work in, and the operations the commands share.
#pragma once

#include <functional>

#include "allplan/noi_arch.h"
#include "allplan/noi_pool.h"

// How a command writes its "Command execute end." line.
enum class CommandEndLine { Info, Message };

// Logs the start, opens the active database and runs work inside one transaction (or
// shows "No objects for updating." when there is no target), commits, closes and logs
// the end. Any error aborts the transaction, closes the database and is shown in the
// host's error dialog; nothing leaves the frame. sourceFile and line name the command
// for the report of an error that is not the host's own.
void runCommandFrame(bool hasTarget, const std::function<void(const CNOI_SmartPtr<CNOI_Database>&)>& work,
                     CommandEndLine endLine, const char* sourceFile, int line);

// Closes the database while an error is being handled; an error of the close itself is
// logged and dropped, so that the first one is the one reported.
void closeDatabaseAfterError(const CNOI_SmartPtr<CNOI_Database>& database);

void writeObjectToDatabase(const CNOI_SmartPtr<CNOI_Database>& database,
                           const CNOI_SmartPtr<CNOI_DBObject>& object);
template <class T>
void writeObject(const CNOI_SmartPtr<CNOI_Database>& database, const CNOI_SmartPtr<T>& object) {
    writeObjectToDatabase(database, CNOI_SmartPtr<CNOI_DBObject>(object));
}

// A new surface's common style: Init, stroke 1, pen 1, layer 0.
void applyCommonStyle(const CNOI_SmartPtr<CNOI_DBObject>& surface);

// The object's own architecture style set from the layer's: Material, Priority, Craft.
// An object without one gets a fresh style through the host's setter.
void applyArchitectureStyle(const CNOI_SmartPtr<CNOI_ArchMaterialObject>& object,
                            const CNOI_SmartPtr<CNOI_ArchitectureStyle>& from);

// Makes owner the owner of object when object is a database object.
template <class Owner, class T>
void addOwnedObject(const CNOI_SmartPtr<Owner>& owner, const CNOI_SmartPtr<T>& object) {
    if (object->IsKindOf(CNOI_DBObject::ExtractRuntimeClass()))
        owner->AddOwnedObject(CNOI_SmartPtr<CNOI_DBObject>(static_cast<CNOI_DBObject*>(object.get())));
}
