// The simulated ArchiCAD host's state at one moment, put back when asked: a host that is
// costly to build is built once and returned to its start before every run of the same
// work (the fuzz targets).
#pragma once

#include "hostmodel.h"

namespace achost {

class HostSnapshot {
public:
    // The model and what the host recorded, as they are now.
    explicit HostSnapshot(const HostModel& model);
    // Puts all of it back; the memory manager's blocks are left as they are.
    void restore(HostModel& model) const;

private:
    decltype(HostModel::defaultCode) defaultCode_;
    decltype(HostModel::hostVersion) hostVersion_;
    decltype(HostModel::attributes) attributes_;
    decltype(HostModel::elements) elements_;
    decltype(HostModel::selection) selection_;
    decltype(HostModel::failingCalls) failingCalls_;
    decltype(HostModel::failureCodes) failureCodes_;
    decltype(HostModel::failingElementCalls) failingElementCalls_;
    decltype(HostModel::elementFailureCodes) elementFailureCodes_;
    decltype(HostModel::recordingDrawing) recordingDrawing_;
    decltype(HostModel::databases) databases_;
    decltype(HostModel::currentDatabase) currentDatabase_;
    decltype(HostModel::library) library_;
    decltype(HostModel::workFolder) workFolder_;
    decltype(HostModel::hasPreferences) hasPreferences_;
    decltype(HostModel::preferencesVersion) preferencesVersion_;
    decltype(HostModel::preferences) preferences_;
    decltype(HostModel::menus) menus_;
    decltype(HostModel::handlers) handlers_;
    decltype(HostModel::undoSteps) undoSteps_;
    decltype(HostModel::alerts) alerts_;
    decltype(HostModel::alertAnswers) alertAnswers_;
    decltype(HostModel::threads) threads_;
    decltype(HostModel::conversions) conversions_;
    decltype(HostModel::beeps) beeps_;
    decltype(HostModel::inUndoScope) inUndoScope_;
    decltype(HostModel::pageChanges) pageChanges_;
    std::string debug_;
    UInt32 guidCounter_;
};

}  // namespace achost
