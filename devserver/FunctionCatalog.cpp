/*
 * Holds one fixed table that ties a web-service function's name to the code that runs it and the
 * services that offer it. Find looks a name up, and Offers then tells whether a given service
 * includes the entry found; the two checks are separate, so a known function can still be absent
 * from a service.
 */
#include "devserver/FunctionCatalog.h"

#include <algorithm>

#include "devserver/CertificateFunctions.h"
#include "devserver/CoreFunctions.h"
#include "devserver/ScormFunctions.h"

namespace cueplay::devserver {

const std::vector<FunctionEntry>& FunctionCatalog::All() {
    // Built once, on the first call, even when several threads arrive together. It is never
    // changed afterwards, so the pointers Find returns stay valid while the program runs.
    static const std::vector<FunctionEntry> functions = {
        {"core_webservice_get_site_info", &CoreFunctions::GetSiteInfo, {MOBILE_SERVICE, CERTIFICATE_SERVICE}},
        {"core_enrol_get_users_courses", &CoreFunctions::GetUsersCourses, {MOBILE_SERVICE}},
        {"core_course_search_courses", &CoreFunctions::SearchCourses, {MOBILE_SERVICE}},
        {"mod_scorm_get_scorms_by_courses", &ScormFunctions::GetScormsByCourses, {MOBILE_SERVICE}},
        {"mod_scorm_get_scorm_scoes", &ScormFunctions::GetScormScoes, {MOBILE_SERVICE}},
        {"mod_scorm_get_scorm_attempt_count", &ScormFunctions::GetScormAttemptCount, {MOBILE_SERVICE}},
        {"mod_scorm_get_scorm_user_data", &ScormFunctions::GetScormUserData, {MOBILE_SERVICE}},
        {"mod_scorm_insert_scorm_tracks", &ScormFunctions::InsertScormTracks, {MOBILE_SERVICE}},
        {"mod_customcert_check_cert_validity",
         &CertificateFunctions::CheckCertValidity,
         {CERTIFICATE_SERVICE}},
        {"mod_customcert_reissue", &CertificateFunctions::Reissue, {CERTIFICATE_SERVICE}},
        {"mod_customcert_reset_emailed_cert", &CertificateFunctions::ResetEmailedCert, {CERTIFICATE_SERVICE}},
    };
    return functions;
}

const FunctionEntry* FunctionCatalog::Find(std::string_view name) {
    for (const auto& function : All()) {
        // Compares the text exactly, including case; an unknown name gives null.
        if (name == function.Name)
            return &function;
    }
    return nullptr;
}

bool FunctionCatalog::Offers(const FunctionEntry& function, std::string_view service) {
    return std::find(function.Services.begin(), function.Services.end(), service) != function.Services.end();
}

}  // namespace cueplay::devserver
