/*
 * Manages snapshots, history states and the history preferences for state count and non-linear
 * history. Snapshots are addressed by name, so the name given or returned at creation is the
 * handle for selecting or deleting one later. Preferences are read and written as an object nested
 * under a property of the application. Deleting the previous state draws on both: it switches the
 * non-linear preference on for the deletion and then puts it back.
 */
#include "HostHistoryActions.h"

#include <string>

#include "HostActionFrame.h"
#include "HostLayerActions.h"

namespace {

// Shared by all calls and only counted up, so generated names do not repeat while the code stays
// loaded. It is a plain int, so callers must keep to one thread.
int sSnapshotCounter = 0;

// Plays the event on the snapshot of that name.
int PlayOnSnapshot(DescriptorEventID event, const char* name)
{
    return RunHostAction([&] {
        RequireName(name);
        AutoDesc descriptor;
        AutoRef snapshot;
        ThrowIfError(CallHost(Ref().PutName, snapshot.get(), "SnpS"_4cc, name));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, snapshot.get()));
        PlaySilent(event, descriptor);
    });
}

// 'null', 'From' and 'Usng' of a snapshot of the full document.
void PutNewSnapshot(PIActionDescriptor descriptor)
{
    AutoRef snapshotClass;
    AutoRef current;
    ThrowIfError(CallHost(Ref().PutClass, snapshotClass.get(), "SnpS"_4cc));
    ThrowIfError(CallHost(Desc().PutReference, descriptor, "null"_4cc, snapshotClass.get()));
    ThrowIfError(CallHost(Ref().PutProperty, current.get(), "HstS"_4cc, "CrnH"_4cc));
    ThrowIfError(CallHost(Desc().PutReference, descriptor, "From"_4cc, current.get()));
    ThrowIfError(CallHost(Desc().PutEnumerated, descriptor, "Usng"_4cc, "HstS"_4cc, "FllD"_4cc));
}

void PutHistoryPreferences(PIActionReference reference)
{
    PutPropertyElement(reference, "HstP"_4cc);
    PutApplication(reference);
}

// Plays 'setd' of the application's history preferences with one key.
template <class Fill>
int SetHistoryPreference(Fill fill)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef reference;
        AutoDesc preferences;
        PutHistoryPreferences(reference);
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, reference.get()));
        fill(preferences.get());
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "T   "_4cc, "CHsP"_4cc, preferences.get()));
        PlaySilent("setd"_4cc, descriptor);
    });
}

// Reads the application's history preferences into preferences.
void GetHistoryPreferences(AutoDesc& preferences)
{
    AutoDesc result(AutoDesc::Start::Empty);
    AutoRef reference;
    PutHistoryPreferences(reference);
    GetInto(result, reference);
    DescriptorClassID classID = 0;
    // The answer is a descriptor that holds the preferences as an object under 'HstP', so a second
    // step takes that object out. The caller's descriptor starts empty to receive it.
    ThrowIfError(CallHost(Desc().GetObject, result.get(), "HstP"_4cc, &classID, preferences.Receive()));
}

}  // namespace

int CreateSnapshot(const char* name)
{
    return RunHostAction([&] {
        RequireName(name);
        AutoDesc descriptor;
        PutNewSnapshot(descriptor);
        ThrowIfError(CallHost(Desc().PutString, descriptor.get(), "Nm  "_4cc, name));
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int CreateSnapshot(std::string& name)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutNewSnapshot(descriptor);
        // The first call makes "__kv_0__" and the next "__kv_1__". The number is used up even when
        // a later step fails, so a retry gets a new name.
        const int number = sSnapshotCounter++;
        std::string made = "__kv_" + std::to_string(number) + "__";
        ThrowIfError(CallHost(Desc().PutString, descriptor.get(), "Nm  "_4cc, made.c_str()));
        // name is written before the play, so it tells nothing about success; go by the result.
        name = std::move(made);
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int SelectSnapshot(const char* name)
{
    return PlayOnSnapshot("slct"_4cc, name);
}

int DeleteSnapshot(const char* name)
{
    return PlayOnSnapshot("Dlt "_4cc, name);
}

int ClearHistory()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef reference;
        PutPropertyElement(reference, "HsSt"_4cc);
        PutTargetDocument(reference);
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, reference.get()));
        PlaySilent("Cler"_4cc, descriptor);
    });
}

int DeleteLastHistory(int layerID)
{
    const int deleted = RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef current;
        ThrowIfError(CallHost(Ref().PutProperty, current.get(), "HstS"_4cc, "CrnH"_4cc));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, current.get()));
        PlaySilent("Dlt "_4cc, descriptor);
    });
    if (deleted)
        return deleted;
    // Only the deletion decides the result. Selecting the layer again, and showing it if hidden,
    // may fail because the layer need not exist in the state the host went back to.
    static_cast<void>(SetTargetLayerID(layerID, true));
    return 0;
}

int SelectHistory(int offset)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef state;
        // The offset counts from the current state: -1 is the state before it, 1 the one after.
        ThrowIfError(CallHost(Ref().PutOffset, state.get(), "HstS"_4cc, int32_t{offset}));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, state.get()));
        PlaySilent("slct"_4cc, descriptor);
    });
}

int SetMaxHistory(int count)
{
    return SetHistoryPreference([&](PIActionDescriptor preferences) {
        ThrowIfError(CallHost(Desc().PutInteger, preferences, "MxmS"_4cc, int32_t{count}));
    });
}

int GetMaxHistory(int& count)
{
    count = 0;
    return RunHostAction([&] {
        AutoDesc preferences(AutoDesc::Start::Empty);
        GetHistoryPreferences(preferences);
        int32_t value = 0;
        ThrowIfError(CallHost(Desc().GetInteger, preferences.get(), "MxmS"_4cc, &value));
        count = value;
    });
}

int SetNonLinearHistoryEnabled(unsigned char enabled)
{
    return SetHistoryPreference([&](PIActionDescriptor preferences) {
        ThrowIfError(CallHost(Desc().PutBoolean, preferences, "NnLn"_4cc, Boolean(enabled ? 1 : 0)));
    });
}

int GetNonLinearHistoryEnabled(unsigned char& enabled)
{
    return RunHostAction([&] {
        AutoDesc preferences(AutoDesc::Start::Empty);
        GetHistoryPreferences(preferences);
        Boolean value = 0;
        ThrowIfError(CallHost(Desc().GetBoolean, preferences.get(), "NnLn"_4cc, &value));
        enabled = value ? 1 : 0;
    });
}

int DeletePreviousHistory()
{
    unsigned char wasEnabled = 1;
    // If the preference cannot be read, there is no known value to put back later, so nothing is
    // changed.
    if (const int result = GetNonLinearHistoryEnabled(wasEnabled))
        return result;
    // In linear history, deleting a state also removes the states after it, which would take the
    // current one too. With wasEnabled 0 the steps are: set 1, delete, set 0; with 1 only the
    // deletion is played.
    int result = wasEnabled ? 0 : SetNonLinearHistoryEnabled(1);
    if (result == 0)
        result = RunHostAction([&] {
            AutoDesc descriptor;
            AutoRef previous;
            ThrowIfError(CallHost(Ref().PutEnumerated, previous.get(), "HstS"_4cc, "Ordn"_4cc, "Prvs"_4cc));
            ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, previous.get()));
            PlaySilent("Dlt "_4cc, descriptor);
        });
    // Runs after a failed deletion as well, so that the user's setting is put back. Its own result
    // is dropped, and the caller gets the code of the enabling or the deletion.
    if (!wasEnabled)
        static_cast<void>(SetNonLinearHistoryEnabled(0));
    return result;
}
