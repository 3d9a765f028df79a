/*
 * Plays a freedesktop event sound through one libcanberra context that is created on the first
 * call and kept for the rest of the run. Returns true only when ca_context_play succeeds. Each
 * failure, and every call in a build without libcanberra, writes the debug log instead.
 */
#include "ui/alerts/AlertSound.h"

#include "core/DebugLog.h"

#ifdef ZEPORA_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace zepora::ui {

bool PlayAlertSound(const std::string& eventId)
{
#ifdef ZEPORA_HAVE_CANBERRA
    // One context for the run: opening the sound server again for every alert would be slow.
    static ca_context* context = [] {
        ca_context* c = nullptr;
        // A failed create leaves the static null for the rest of the run, so every later call logs
        // and returns false.
        if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Zepora", CA_PROP_APPLICATION_ID, "zepora", nullptr);
        return c;
    }();
    if (!context) {
        core::WriteLog("Alert sound: no sound context");
        return false;
    }
    const int rc = ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId.c_str(), CA_PROP_EVENT_DESCRIPTION,
                                   "Price alert", nullptr);
    if (rc == CA_SUCCESS) return true;
    core::WriteLog("Alert sound " + eventId + " cannot play: " + ca_strerror(rc));
    return false;
#else
    core::WriteLog("Alert sound " + eventId + ": built without libcanberra");
    return false;
#endif
}

} // namespace zepora::ui
