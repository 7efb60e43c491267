#pragma once

#include "devserver/CallContext.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ParamReader.h"

namespace cueplay::devserver {

// The site's certificate plug-in: one certificate per SCORM activity, named as the activity,
// valid for a number of days after it was issued; "notified" once the learner has been warned that it
// runs out (the notice period before expiry).
class CertificateFunctions {
  public:
    // Answers a JSON string holding {"valid":…,"notified":…,"timecreated":…}; timecreated -1 when
    // none was issued.
    static Json CheckCertValidity(CallContext& call, ParamReader& params);
    // Issues or re-issues: "Success", or a sentence saying why not (no pass newer than the last issue).
    static Json Reissue(CallContext& call, ParamReader& params);
    // Queues the issued certificate to be e-mailed again.
    static Json ResetEmailedCert(CallContext& call, ParamReader& params);
};

}  // namespace cueplay::devserver
