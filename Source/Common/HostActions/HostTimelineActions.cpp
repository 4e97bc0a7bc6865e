/*
 * Moves the timeline's current time, sets a layer's in and out points, and reads times, the frame
 * rate and whether the target layer is a video layer. The three time getters differ only in the
 * property name they pass to GetAnimationFrame, which flattens the host's timecode object into
 * whole seconds plus a frame. SetCurrentFrame takes the same pair, so a time that was read can be
 * passed back unchanged.
 */
#include "HostTimelineActions.h"

#include <cstring>

#include "HostActionFrame.h"

namespace {

// Passes a descriptor that exists but holds no keys, where other commands pass a null one. The
// event name is resolved inside the action body, so a failure there also becomes a return code.
int PlayWithEmptyDescriptor(const char* event)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PlaySilent(StringID(event), descriptor);
    });
}

// The reader common to the three timeline getters.
int GetAnimationFrame(const char* property, int& seconds, int& frame, double& frameRate)
{
    return RunHostAction([&] {
        // These start at 0 so that a unit the host leaves out of the timecode adds nothing to the
        // total.
        int32_t hours = 0, minutes = 0, wholeSeconds = 0;
        AutoDesc result(AutoDesc::Start::Empty);
        AutoRef reference;
        const DescriptorKeyID key = StringID(property);
        PutPropertyElement(reference, key);
        ThrowIfError(CallHost(Ref().PutClass, reference.get(), StringID("timeline")));
        GetInto(result, reference);

        AutoDesc time(AutoDesc::Start::Empty);
        DescriptorClassID classID = 0;
        // Without a time object the body ends normally and the three outputs keep what the caller
        // put in them, so a caller should initialise them to tell this case apart.
        if (CallHost(Desc().GetObject, result.get(), key, &classID, time.Receive()) != kSPNoError || !time.get())
            return;
        uint32_t count = 0;
        ThrowIfError(CallHost(Desc().GetCount, time.get(), &count));
        for (uint32_t index = 0; index < count; ++index) {
            DescriptorKeyID itemKey = 0;
            ThrowIfError(CallHost(Desc().GetKey, time.get(), index, &itemKey));
            char name[256] = {};
            // A key whose name cannot be had is skipped and does not fail the call, since only the
            // five names below matter.
            if (CallHost(Control().TypeIDToStringID, itemKey, name, uint32_t{sizeof name}) != kSPNoError)
                continue;
            // Guarantees a terminator for strcmp even if the host fills all 256 bytes.
            name[sizeof name - 1] = '\0';
            if (std::strcmp(name, "hours") == 0) {
                ThrowIfError(CallHost(Desc().GetInteger, time.get(), itemKey, &hours));
            } else if (std::strcmp(name, "minutes") == 0) {
                ThrowIfError(CallHost(Desc().GetInteger, time.get(), itemKey, &minutes));
            } else if (std::strcmp(name, "seconds") == 0) {
                ThrowIfError(CallHost(Desc().GetInteger, time.get(), itemKey, &wholeSeconds));
            } else if (std::strcmp(name, "frame") == 0) {
                int32_t value = 0;
                ThrowIfError(CallHost(Desc().GetInteger, time.get(), itemKey, &value));
                frame = value;
            } else if (std::strcmp(name, "frameRate") == 0) {
                ThrowIfError(CallHost(Desc().GetFloat, time.get(), itemKey, &frameRate));
            }
        }
        // Assigned, not added: a second call gives the same time.
        const int64_t total = int64_t{hours} * 3600 + int64_t{minutes} * 60 + wholeSeconds;
        // The sum is formed in 64 bits so that it cannot overflow before this check. 1 h 2 min 3 s
        // gives 3600 + 120 + 3 = 3723, while 600000 hours give 2160000000, above INT32_MAX, and
        // are refused. By this point frame and frameRate may already have been written, but
        // seconds has not.
        if (total < INT32_MIN || total > INT32_MAX)
            throw HostActionRefused{};
        seconds = static_cast<int>(total);
    });
}

}  // namespace

int SetMoveInFrame()
{
    return PlayWithEmptyDescriptor("moveInTime");
}

int SetMoveOutFrame()
{
    return PlayWithEmptyDescriptor("moveOutTime");
}

int GoToNextFrame()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        const DescriptorKeyID wholeSecond = StringID("toNextWholeSecond");
        const DescriptorEventID nextFrame = StringID("nextFrame");
        // False steps by a single frame; true would ask for a jump to the next whole second.
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), wholeSecond, Boolean{false}));
        PlaySilent(nextFrame, descriptor);
    });
}

int SetCurrentFrame(int seconds, int frame)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef reference;
        AutoDesc timecode;
        const DescriptorKeyID time = StringID("time");
        const DescriptorClassID timeline = StringID("timeline");
        const DescriptorKeyID secondsKey = StringID("seconds");
        const DescriptorKeyID frameKey = StringID("frame");
        const DescriptorClassID timecodeClass = StringID("timecode");
        // The reference names the "time" property first and the timeline class that owns it
        // second, the same order in which GetAnimationFrame reads it.
        PutPropertyElement(reference, time);
        ThrowIfError(CallHost(Ref().PutClass, reference.get(), timeline));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, reference.get()));
        // Seconds are not split into hours and minutes: 1 h 2 min 3 s is passed as 3723. Both
        // fields go into the timecode before it is put into the descriptor.
        ThrowIfError(CallHost(Desc().PutInteger, timecode.get(), secondsKey, int32_t{seconds}));
        ThrowIfError(CallHost(Desc().PutInteger, timecode.get(), frameKey, int32_t{frame}));
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "T   "_4cc, timecodeClass, timecode.get()));
        PlaySilent("setd"_4cc, descriptor);
    });
}

int GetCurrentFrame(int& seconds, int& frame, double& frameRate)
{
    return GetAnimationFrame("time", seconds, frame, frameRate);
}

int GetWorkInFrame(int& seconds, int& frame, double& frameRate)
{
    return GetAnimationFrame("workInTime", seconds, frame, frameRate);
}

int GetWorkOutFrame(int& seconds, int& frame, double& frameRate)
{
    return GetAnimationFrame("workOutTime", seconds, frame, frameRate);
}

int GetIsVideoLayer(unsigned char& isVideo)
{
    return RunHostAction([&] {
        const DescriptorKeyID videoLayer = StringID("videoLayer");
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, videoLayer, PutTargetLayer);
        AutoDesc object(AutoDesc::Start::Empty);
        DescriptorClassID classID = 0;
        const SPErr read = CallHost(Desc().GetObject, result.get(), videoLayer, &classID, object.Receive());
        // A failed read or an empty object means "not a video layer" and is not reported as an
        // error.
        isVideo = read == kSPNoError && object.get() ? 1 : 0;
    });
}
