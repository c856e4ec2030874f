#include "host_snapshot.h"

#include <iterator>
#include <map>

namespace achost {
namespace {

// The saved value in place of the current one; containers keep and reuse their storage,
// so putting back costs no more than copying what changed.
template <typename T>
void putBack(T& target, const T& saved) {
    target = saved;
}

// A map's assignment builds its values anew: each saved value goes into the one there.
template <typename K, typename V>
void putBack(std::map<K, V>& target, const std::map<K, V>& saved) {
    for (auto it = target.begin(); it != target.end();)
        it = saved.count(it->first) != 0 ? std::next(it) : target.erase(it);
    for (const auto& entry : saved) target[entry.first] = entry.second;
}

}  // namespace

HostSnapshot::HostSnapshot(const HostModel& model)
    : defaultCode_(model.defaultCode),
      hostVersion_(model.hostVersion),
      attributes_(model.attributes),
      elements_(model.elements),
      selection_(model.selection),
      failingCalls_(model.failingCalls),
      failureCodes_(model.failureCodes),
      failingElementCalls_(model.failingElementCalls),
      elementFailureCodes_(model.elementFailureCodes),
      recordingDrawing_(model.recordingDrawing),
      databases_(model.databases),
      currentDatabase_(model.currentDatabase),
      library_(model.library),
      workFolder_(model.workFolder),
      hasPreferences_(model.hasPreferences),
      preferencesVersion_(model.preferencesVersion),
      preferences_(model.preferences),
      menus_(model.menus),
      handlers_(model.handlers),
      undoSteps_(model.undoSteps),
      alerts_(model.alerts),
      alertAnswers_(model.alertAnswers),
      threads_(model.threads),
      conversions_(model.conversions),
      beeps_(model.beeps),
      inUndoScope_(model.inUndoScope),
      pageChanges_(model.pageChanges),
      debug_(model.debugText()),
      guidCounter_(model.guidCounter_) {}

void HostSnapshot::restore(HostModel& model) const {
    model.defaultCode = defaultCode_;
    model.hostVersion = hostVersion_;
    putBack(model.attributes, attributes_);
    putBack(model.elements, elements_);
    putBack(model.selection, selection_);
    putBack(model.failingCalls, failingCalls_);
    putBack(model.failureCodes, failureCodes_);
    putBack(model.failingElementCalls, failingElementCalls_);
    putBack(model.elementFailureCodes, elementFailureCodes_);
    model.recordingDrawing = recordingDrawing_;
    putBack(model.databases, databases_);
    model.currentDatabase = currentDatabase_;
    putBack(model.library, library_);
    putBack(model.workFolder, workFolder_);
    model.hasPreferences = hasPreferences_;
    model.preferencesVersion = preferencesVersion_;
    putBack(model.preferences, preferences_);
    putBack(model.menus, menus_);
    putBack(model.handlers, handlers_);
    putBack(model.undoSteps, undoSteps_);
    putBack(model.alerts, alerts_);
    putBack(model.alertAnswers, alertAnswers_);
    putBack(model.threads, threads_);
    putBack(model.conversions, conversions_);
    model.beeps = beeps_;
    model.inUndoScope = inUndoScope_;
    putBack(model.pageChanges, pageChanges_);
    {
        std::lock_guard<std::mutex> lock(model.debugMutex_);
        putBack(model.debug_, debug_);
    }
    model.guidCounter_ = guidCounter_;
    // The element index and the open undo step's notes start again.
    putBack(model.elementIndex_, {});
    model.indexed_ = 0;
    putBack(model.changedSeen_, {});
    putBack(model.ifcSeen_, {});
}

}  // namespace achost
