/*
 * Creates the site's tables and writes a seed into them so that applying the same seed again
 * updates rows instead of duplicating them. Settings go in first, then users, then each course
 * with its enrolments and activities, because later rows look up the ids of earlier ones. Each
 * upsert method finds its row by natural key and either updates it in place or inserts it, so ids
 * stay stable and rows that refer to them stay attached. Users, courses and activities that the
 * seed no longer names are kept.
 */
#include "devserver/StoreSeeder.h"

#include "devserver/Credentials.h"

namespace cueplay::devserver {
namespace {

// In seconds. The 64-bit type makes a day count multiplied by it 64-bit too; in 32 bits the
// product would overflow from 24856 days on.
constexpr std::int64_t ONE_DAY = 86400;

// IF NOT EXISTS leaves an existing table as it is, so a column changed here does not reach a
// database that already has the table. The UNIQUE and PRIMARY KEY constraints carry weight below:
// each ON CONFLICT clause names one, and INSERT OR IGNORE relies on them to skip a row that is
// already there. SQLite enforces REFERENCES only on connections that have foreign keys switched
// on.
const char* const SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS site (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
    id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE, firstname TEXT NOT NULL, lastname TEXT NOT NULL,
    email TEXT NOT NULL, siteadmin INTEGER NOT NULL DEFAULT 0,
    password_salt BLOB NOT NULL, password_hash BLOB NOT NULL, password_iterations INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS courses (
    id INTEGER PRIMARY KEY, shortname TEXT NOT NULL UNIQUE, fullname TEXT NOT NULL, idnumber TEXT NOT NULL,
    summary TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS enrolments (
    userid INTEGER NOT NULL REFERENCES users(id), courseid INTEGER NOT NULL REFERENCES courses(id),
    PRIMARY KEY (userid, courseid));
CREATE TABLE IF NOT EXISTS course_modules (id INTEGER PRIMARY KEY, courseid INTEGER NOT NULL REFERENCES courses(id));
CREATE TABLE IF NOT EXISTS scorms (
    id INTEGER PRIMARY KEY, courseid INTEGER NOT NULL REFERENCES courses(id),
    coursemodule INTEGER NOT NULL UNIQUE REFERENCES course_modules(id), name TEXT NOT NULL,
    packagesize INTEGER NOT NULL, maxattempt INTEGER NOT NULL, UNIQUE (courseid, name));
CREATE TABLE IF NOT EXISTS scoes (
    id INTEGER PRIMARY KEY, scormid INTEGER NOT NULL REFERENCES scorms(id), sortorder INTEGER NOT NULL,
    organization TEXT NOT NULL, parent TEXT NOT NULL, identifier TEXT NOT NULL, launch TEXT NOT NULL,
    scormtype TEXT NOT NULL, title TEXT NOT NULL, UNIQUE (scormid, identifier));
CREATE TABLE IF NOT EXISTS scoes_data (
    id INTEGER PRIMARY KEY, scoid INTEGER NOT NULL REFERENCES scoes(id), name TEXT NOT NULL,
    value TEXT NOT NULL, UNIQUE (scoid, name));
CREATE TABLE IF NOT EXISTS attempts (
    id INTEGER PRIMARY KEY, userid INTEGER NOT NULL REFERENCES users(id),
    scormid INTEGER NOT NULL REFERENCES scorms(id), attempt INTEGER NOT NULL, UNIQUE (userid, scormid, attempt));
CREATE TABLE IF NOT EXISTS tracks (
    id INTEGER PRIMARY KEY, attemptid INTEGER NOT NULL REFERENCES attempts(id),
    scoid INTEGER NOT NULL REFERENCES scoes(id), element TEXT NOT NULL, value TEXT NOT NULL,
    timemodified INTEGER NOT NULL, UNIQUE (attemptid, scoid, element));
CREATE TABLE IF NOT EXISTS tokens (
    id INTEGER PRIMARY KEY, userid INTEGER NOT NULL REFERENCES users(id), service TEXT NOT NULL,
    token_hash BLOB NOT NULL UNIQUE, sealed BLOB NOT NULL, seal_salt BLOB NOT NULL,
    timecreated INTEGER NOT NULL, validuntil INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS certificates (
    id INTEGER PRIMARY KEY, scormid INTEGER NOT NULL UNIQUE REFERENCES scorms(id), enabled INTEGER NOT NULL,
    validity_days INTEGER NOT NULL, notice_days INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS certificate_issues (
    id INTEGER PRIMARY KEY, certificateid INTEGER NOT NULL REFERENCES certificates(id),
    userid INTEGER NOT NULL REFERENCES users(id), timecreated INTEGER NOT NULL, passtime INTEGER NOT NULL,
    emailrequests INTEGER NOT NULL DEFAULT 0, UNIQUE (certificateid, userid));
)sql";

}  // namespace

// Must have run before Apply, whose statements name these tables. Running it on a filled database
// keeps the rows.
void StoreSeeder::CreateSchema(SqliteDb& db) {
    db.Exec(SCHEMA);
}

void StoreSeeder::SetSite(const char* key, const std::string& value) {
    // `excluded` is the row the INSERT tried to add, so a second call for the same key replaces
    // the old value. The conflict target is the table's primary key.
    _db.Prepare(
           "INSERT INTO site (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = "
           "excluded.value")
        .Bind(1, std::string_view(key))
        .Bind(2, value)
        .Run();
}

// Opens no transaction and catches nothing: a StoreError from any statement leaves at once, with
// the earlier writes still pending in the caller's transaction.
void StoreSeeder::Apply(const Seed& seed) {
    {
        const SeedSite& site = seed.Site;
        SetSite("name", site.Name);
        // The services are stored as one string: "a" and "b" become "a,b", and an empty list
        // becomes "". The list can be split again only if no name contains a comma.
        std::string services;
        for (const auto& name : site.Services)
            services += (services.empty() ? "" : ",") + name;
        SetSite("services", services);
        SetSite("token_lifetime_seconds", std::to_string(site.TokenLifetimeSeconds));
        SetSite("debugging", site.Debugging ? "1" : "0");
        SetSite("certificate_validity_days", std::to_string(site.CertificateValidityDays));
        SetSite("certificate_notice_days", std::to_string(site.CertificateNoticeDays));
        // Users come before courses because enrolments and issued certificates find their user by
        // name; a user added later would be passed over without an error.
        for (const auto& user : seed.Users)
            UpsertUser(user);
        for (const auto& course : seed.Courses) {
            std::int64_t courseId = UpsertCourse(course);
            for (const auto& name : course.Users) {
                // The SELECT supplies the user id and passes the course id through. An unknown
                // user name selects no row, so nothing is inserted and nothing fails; an existing
                // enrolment hits the primary key and is ignored. A name dropped from the seed
                // keeps its enrolment.
                _db.Prepare(
                       "INSERT OR IGNORE INTO enrolments (userid, courseid) "
                       "SELECT id, ? FROM users WHERE username = ?")
                    .Bind(1, courseId)
                    .Bind(2, name)
                    .Run();
            }
            for (const auto& scorm : course.Scorms)
                UpsertScorm(courseId, scorm, site);
        }
    }
}

// Returns the user's id, whether found or new. The user name is the key, so a renamed user in the
// seed becomes a second user.
std::int64_t StoreSeeder::UpsertUser(const SeedUser& user) {
    auto find = _db.Prepare(
        "SELECT id, password_salt, password_hash, password_iterations FROM users WHERE username = ?");
    find.Bind(1, user.Username);
    if (find.Step()) {
        std::int64_t id = find.Int(0);
        Bytes salt = find.Blob(1);
        Bytes hash = find.Blob(2);
        int iterations = static_cast<int>(find.Int(3));
        _db.Prepare("UPDATE users SET firstname = ?, lastname = ?, email = ?, siteadmin = ? WHERE id = ?")
            .Bind(1, user.FirstName)
            .Bind(2, user.LastName)
            .Bind(3, user.Email)
            .Bind(4, std::int64_t{user.SiteAdmin})
            .Bind(5, id)
            .Run();
        // The stored salt, iteration count and hash length are used here, not the current
        // constants, so an unchanged password still matches after PASSWORD_ITERATIONS changes. On
        // a match the hash and the tokens stay; raising the constant alone therefore does not
        // rehash existing users.
        if (!Credentials::ConstantTimeEquals(
                Credentials::DeriveKey(user.Password, salt, iterations, hash.size()), hash)) {
            // A changed password: tokens sealed with the old one could not be handed out again.
            Bytes newSalt = Credentials::RandomBytes(Credentials::SALT_SIZE);
            // Salt, hash and iteration count are written together, since the next comparison needs
            // all three to belong to the same derivation.
            _db.Prepare(
                   "UPDATE users SET password_salt = ?, password_hash = ?, password_iterations = ? WHERE id "
                   "= ?")
                .BindBlob(1, newSalt)
                .BindBlob(
                    2, Credentials::DeriveKey(user.Password, newSalt, Credentials::PASSWORD_ITERATIONS, 32))
                .Bind(3, std::int64_t{Credentials::PASSWORD_ITERATIONS})
                .Bind(4, id)
                .Run();
            _db.Prepare("DELETE FROM tokens WHERE userid = ?").Bind(1, id).Run();
        }
        return id;
    }
    // On an empty table MAX(id) is null, so COALESCE gives 2 and the first user gets 2 + 1 = 3.
    // With ids 3 to 7 present the next is 8.
    Bytes salt = Credentials::RandomBytes(Credentials::SALT_SIZE);
    // Ids 1 and 2 are Moodle's guest and administrator; seeded people start at 3 as on a new site.
    _db.Prepare(
           "INSERT INTO users (id, username, firstname, lastname, email, siteadmin, password_salt, "
           "password_hash, password_iterations) "
           "VALUES ((SELECT COALESCE(MAX(id), 2) + 1 FROM users), ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, user.Username)
        .Bind(2, user.FirstName)
        .Bind(3, user.LastName)
        .Bind(4, user.Email)
        .Bind(5, std::int64_t{user.SiteAdmin})
        .BindBlob(6, salt)
        .BindBlob(7, Credentials::DeriveKey(user.Password, salt, Credentials::PASSWORD_ITERATIONS, 32))
        .Bind(8, std::int64_t{Credentials::PASSWORD_ITERATIONS})
        .Run();
    // An INTEGER PRIMARY KEY is SQLite's own rowid, so the last insert id is the one computed in
    // the statement. It has to be read before another insert replaces it.
    return _db.LastInsertId();
}

// Works like UpsertUser with the short name as key: a changed short name adds a new course and
// leaves the old one. The first id on an empty table is 1 + 1 = 2.
std::int64_t StoreSeeder::UpsertCourse(const SeedCourse& course) {
    auto find = _db.Prepare("SELECT id FROM courses WHERE shortname = ?");
    find.Bind(1, course.ShortName);
    if (find.Step()) {
        std::int64_t id = find.Int(0);
        _db.Prepare("UPDATE courses SET fullname = ?, idnumber = ?, summary = ? WHERE id = ?")
            .Bind(1, course.FullName)
            .Bind(2, course.IdNumber)
            .Bind(3, course.Summary)
            .Bind(4, id)
            .Run();
        return id;
    }
    // Course 1 is Moodle's front page.
    _db.Prepare(
           "INSERT INTO courses (id, shortname, fullname, idnumber, summary) "
           "VALUES ((SELECT COALESCE(MAX(id), 1) + 1 FROM courses), ?, ?, ?, ?)")
        .Bind(1, course.ShortName)
        .Bind(2, course.FullName)
        .Bind(3, course.IdNumber)
        .Bind(4, course.Summary)
        .Run();
    return _db.LastInsertId();
}

// Writes the activity first, then its organization and items, then its certificate, since the
// later rows need scormId. The activity name is unique only within its course, so two courses can
// each have one of the same name.
void StoreSeeder::UpsertScorm(std::int64_t courseId, const SeedScorm& scorm, const SeedSite& site) {
    std::int64_t now = _now;
    auto find = _db.Prepare("SELECT id FROM scorms WHERE courseid = ? AND name = ?");
    find.Bind(1, courseId).Bind(2, scorm.Name);
    std::int64_t scormId = 0;
    if (find.Step()) {
        // The course module id stays as it was; only the package size and the attempt limit follow
        // the seed.
        scormId = find.Int(0);
        _db.Prepare("UPDATE scorms SET packagesize = ?, maxattempt = ? WHERE id = ?")
            .Bind(1, scorm.PackageSize)
            .Bind(2, std::int64_t{scorm.MaxAttempt})
            .Bind(3, scormId)
            .Run();
    } else {
        // The course's news forum holds module 1 on a real site.
        _db.Prepare(
               "INSERT INTO course_modules (id, courseid) VALUES ((SELECT COALESCE(MAX(id), 1) + 1 FROM "
               "course_modules), ?)")
            .Bind(1, courseId)
            .Run();
        // Taken before the next insert, which would overwrite it. The module row comes first
        // because the activity's coursemodule column refers to it.
        std::int64_t moduleId = _db.LastInsertId();
        _db.Prepare(
               "INSERT INTO scorms (courseid, coursemodule, name, packagesize, maxattempt) VALUES (?, ?, ?, "
               "?, ?)")
            .Bind(1, courseId)
            .Bind(2, moduleId)
            .Bind(3, scorm.Name)
            .Bind(4, scorm.PackageSize)
            .Bind(5, std::int64_t{scorm.MaxAttempt})
            .Run();
        scormId = _db.LastInsertId();
    }

    // The organization is stored as a SCO row too, as the root of the tree: parent "/", sort order
    // 0, ahead of the items. Fields not set here keep the defaults of ScoRecord.
    ScoRecord org;
    org.Parent = "/";
    org.Identifier = scorm.OrganizationIdentifier;
    org.Title = scorm.OrganizationTitle;
    UpsertSco(scormId, 0, org);
    // Items are numbered 1, 2, 3 in seed order. They form a flat list, each with the organization
    // as its parent.
    int order = 1;
    for (const auto& item : scorm.Scoes) {
        ScoRecord sco;
        sco.Organization = scorm.OrganizationIdentifier;
        sco.Parent = scorm.OrganizationIdentifier;
        sco.Identifier = item.Identifier;
        sco.Launch = item.Launch;
        // An item with nothing to launch is an asset; one with a launch path is a SCO.
        sco.ScormType = item.Launch.empty() ? "asset" : "sco";
        sco.Title = item.Title;
        sco.ExtraData = item.ExtraData;
        // A repeated identifier within one activity updates the row written before it, so the
        // later item wins, sort order included.
        UpsertSco(scormId, order++, sco);
    }

    const SeedCertificate& cert = scorm.Certificate;
    // Zero or less means the site default: 0 with a site value of 365 gives 365, while 90 stays
    // 90.
    int validity = cert.ValidityDays > 0 ? cert.ValidityDays : site.CertificateValidityDays;
    // The site's notice applies only when the certificate sets neither value. With validity 90 and
    // notice 0 the notice stays 0, because the certificate brings its own validity; with validity
    // 0 and notice 14 the site's validity is paired with 14.
    int notice = cert.ValidityDays > 0 || cert.NoticeDays > 0 ? cert.NoticeDays : site.CertificateNoticeDays;
    // Updating on conflict keeps the certificate's id, which the issue rows refer to.
    _db.Prepare(
           "INSERT INTO certificates (scormid, enabled, validity_days, notice_days) VALUES (?, ?, ?, ?) "
           "ON CONFLICT (scormid) DO UPDATE SET enabled = excluded.enabled, "
           "validity_days = excluded.validity_days, notice_days = excluded.notice_days")
        .Bind(1, scormId)
        .Bind(2, std::int64_t{cert.Enabled})
        .Bind(3, std::int64_t{validity})
        .Bind(4, std::int64_t{notice})
        .Run();
    for (const auto& issue : cert.Issued) {
        // With now at 1000000 and DaysAgo 2 this is 1000000 - 172800 = 827200.
        std::int64_t when = now - issue.DaysAgo * ONE_DAY;
        // The two tables need no join condition, as each filter matches at most one row. An
        // unknown user inserts nothing. An existing issue is ignored, so seeding again at a later
        // time does not move its date.
        _db.Prepare(
               "INSERT OR IGNORE INTO certificate_issues (certificateid, userid, timecreated, passtime) "
               "SELECT c.id, u.id, ?, ? FROM certificates c, users u WHERE c.scormid = ? AND u.username = ?")
            .Bind(1, when)
            .Bind(2, when)
            .Bind(3, scormId)
            .Bind(4, issue.Username)
            .Run();
    }
}

// The identifier is the key within one activity. Updating in place keeps the SCO's id, and with it
// the learners' tracks that refer to it.
std::int64_t StoreSeeder::UpsertSco(std::int64_t scormId, int sortOrder, const ScoRecord& sco) {
    auto find = _db.Prepare("SELECT id FROM scoes WHERE scormid = ? AND identifier = ?");
    find.Bind(1, scormId).Bind(2, sco.Identifier);
    std::int64_t id = 0;
    if (find.Step()) {
        id = find.Int(0);
        _db.Prepare(
               "UPDATE scoes SET sortorder = ?, organization = ?, parent = ?, launch = ?, scormtype = ?, "
               "title = ? WHERE id = ?")
            .Bind(1, std::int64_t{sortOrder})
            .Bind(2, sco.Organization)
            .Bind(3, sco.Parent)
            .Bind(4, sco.Launch)
            .Bind(5, sco.ScormType)
            .Bind(6, sco.Title)
            .Bind(7, id)
            .Run();
    } else {
        _db.Prepare(
               "INSERT INTO scoes (scormid, sortorder, organization, parent, identifier, launch, scormtype, "
               "title) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, scormId)
            .Bind(2, std::int64_t{sortOrder})
            .Bind(3, sco.Organization)
            .Bind(4, sco.Parent)
            .Bind(5, sco.Identifier)
            .Bind(6, sco.Launch)
            .Bind(7, sco.ScormType)
            .Bind(8, sco.Title)
            .Run();
        id = _db.LastInsertId();
    }
    // Extra data is replaced as a whole, so a name dropped from the seed disappears and the
    // inserts below cannot collide with old rows. For a new SCO this deletes nothing.
    _db.Prepare("DELETE FROM scoes_data WHERE scoid = ?").Bind(1, id).Run();
    for (const auto& [name, value] : sco.ExtraData)
        _db.Prepare("INSERT INTO scoes_data (scoid, name, value) VALUES (?, ?, ?)")
            .Bind(1, id)
            .Bind(2, name)
            .Bind(3, value)
            .Run();
    return id;
}

}  // namespace cueplay::devserver
