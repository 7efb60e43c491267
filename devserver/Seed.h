#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cueplay::devserver {

// What a seed file describes. Applying a seed adds what is missing and updates what it names; it
// never removes users, courses or anything a learner wrote.

struct SeedUser {
    std::string Username;
    std::string Password;  // only ever stored as a salted hash
    std::string FirstName;
    std::string LastName;
    std::string Email;
    bool SiteAdmin = false;
};

struct SeedSco {
    std::string Identifier;
    std::string Title;
    std::string Launch;
    std::vector<std::pair<std::string, std::string>> ExtraData;  // isvisible, masteryscore, ...
};

struct SeedIssue {
    std::string Username;
    std::int64_t DaysAgo = 0;  // an issuance this many days before the server starts
};

struct SeedCertificate {
    bool Enabled = true;
    int ValidityDays = 0;  // 0: the site's default
    int NoticeDays = 0;
    std::vector<SeedIssue> Issued;
};

struct SeedScorm {
    std::string Name;
    std::string OrganizationIdentifier;
    std::string OrganizationTitle;
    std::vector<SeedSco> Scoes;  // the launchable items below the organisation
    std::int64_t PackageSize = 1082;
    int MaxAttempt = 0;
    SeedCertificate Certificate;
};

struct SeedCourse {
    std::string ShortName;
    std::string FullName;
    std::string IdNumber;
    std::string Summary;
    std::vector<std::string> Users;  // user names of the enrolled learners
    std::vector<SeedScorm> Scorms;
};

struct SeedSite {
    std::string Name = "cueplay Development Moodle";
    std::vector<std::string> Services = {"moodle_mobile_app", "certificate"};
    std::int64_t TokenLifetimeSeconds = 0;  // 0: tokens never expire
    bool Debugging = false;                 // adds "debuginfo" to error answers
    int CertificateValidityDays = 365;
    int CertificateNoticeDays = 30;
};

struct Seed {
    SeedSite Site;
    std::vector<SeedUser> Users;
    std::vector<SeedCourse> Courses;
};

// The seed file: JSON, documented in `cueplay serve --help` and the README.
class SeedFile {
  public:
    static bool Parse(std::string_view text, Seed& out, std::string& error);
    static bool Load(const std::string& path, Seed& out, std::string& error);
};

}  // namespace cueplay::devserver
