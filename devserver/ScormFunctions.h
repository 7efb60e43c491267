/*
 * Static handlers without shared state: each reads its arguments through the ParamReader, works on
 * the store and user in the CallContext, and returns the Json answer or throws when a check fails.
 */
#pragma once

#include "devserver/CallContext.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ParamReader.h"

namespace cueplay::devserver {

// The mod_scorm functions the mobile app calls.
class ScormFunctions {
  public:
    static Json GetScormsByCourses(CallContext& call, ParamReader& params);
    static Json GetScormScoes(CallContext& call, ParamReader& params);
    static Json GetScormAttemptCount(CallContext& call, ParamReader& params);
    static Json GetScormUserData(CallContext& call, ParamReader& params);
    static Json InsertScormTracks(CallContext& call, ParamReader& params);
};

}  // namespace cueplay::devserver
