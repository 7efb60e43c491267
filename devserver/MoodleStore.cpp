/*
 * Turns each request for site data into a prepared SQL statement: values are bound to placeholders
 * numbered from 1, the statement is stepped, and the Read helpers build records from result
 * columns numbered from 0. Public methods take the mutex first; the private helpers take no lock
 * and rely on their caller holding it. The mutex is recursive, so work run by Batch, which already
 * holds it, can call back into methods such as WriteTrack. Open has to succeed before the other
 * calls, because it opens the database and sets up the tables they query.
 */
#include "devserver/MoodleStore.h"

#include "devserver/Credentials.h"
#include "devserver/StoreSeeder.h"

namespace cueplay::devserver {
namespace {

// A verifier for names that do not exist, so a failed login costs the same either way.
const Bytes& DummySalt() {
    // Built once, on first use, with the length Credentials defines for salts. Its content needs
    // no secrecy, because the key derived from it is thrown away.
    static const Bytes salt(Credentials::SALT_SIZE, 0x5a);
    return salt;
}

// Reads by position, so a query must select its first six columns in the order of USER_COLUMNS.
// Authenticate appends its password columns after them for this reason.
UserRecord ReadUser(const SqliteDb::Statement& s) {
    UserRecord u;
    u.Id = s.Int(0);
    u.Username = s.Text(1);
    u.FirstName = s.Text(2);
    u.LastName = s.Text(3);
    u.Email = s.Text(4);
    u.SiteAdmin = s.Int(5) != 0;
    return u;
}

// Fills the record in field order; the three course queries repeat the same column order, and a
// change to one must be made in all of them and here.
CourseRecord ReadCourse(const SqliteDb::Statement& s) {
    return CourseRecord{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4)};
}

// The seventh column is the computed launch SCO id of SCORM_SELECT, not a stored column of the
// activity.
ScormRecord ReadScorm(const SqliteDb::Statement& s) {
    return ScormRecord{s.Int(0), s.Int(1), s.Int(2), s.Text(3), s.Int(4), s.Int(5), s.Int(6)};
}

// ExtraData stays empty here, since it comes from another table; Scoes and Sco fill it in through
// ScoData.
ScoRecord ReadSco(const SqliteDb::Statement& s) {
    ScoRecord r;
    r.Id = s.Int(0);
    r.ScormId = s.Int(1);
    r.Organization = s.Text(2);
    r.Parent = s.Text(3);
    r.Identifier = s.Text(4);
    r.Launch = s.Text(5);
    r.ScormType = s.Text(6);
    r.Title = s.Text(7);
    return r;
}

const char* const USER_COLUMNS = "id, username, firstname, lastname, email, siteadmin";
// The subquery picks the first SCO with a non-empty launch by sortorder, then id; COALESCE turns
// "none found" into 0. For SCOs 10 (no launch), 11 and 12 in that order, the result is 11. The
// text ends in a space so that callers can append a WHERE clause, which must use the alias s.
const char* const SCORM_SELECT =
    "SELECT s.id, s.courseid, s.coursemodule, s.name, s.packagesize, s.maxattempt, "
    "COALESCE((SELECT c.id FROM scoes c WHERE c.scormid = s.id AND c.launch <> '' "
    "ORDER BY c.sortorder, c.id LIMIT 1), 0) FROM scorms s ";
const char* const SCO_SELECT =
    "SELECT id, scormid, organization, parent, identifier, launch, scormtype, title FROM scoes ";

}  // namespace

bool MoodleStore::Open(const std::string& path, std::string& error) {
    std::lock_guard lock(_mutex);
    // A failure here has already been given the error text to fill, so it is passed on as it is;
    // the catch below covers schema faults alone.
    if (!_db.Open(path, error))
        return false;
    try {
        CreateSchema();
    } catch (const StoreError& e) {
        error = std::string("cannot set up the database: ") + e.what();
        // A database without a usable schema is not left open, so the caller sees one outcome for
        // both kinds of failure: false and a message.
        _db.Close();
        return false;
    }
    return true;
}

void MoodleStore::CreateSchema() {
    StoreSeeder::CreateSchema(_db);
}

// COUNT(*) yields a row even for an empty table, so it is the count, not the presence of a row,
// that decides.
bool MoodleStore::HasUsers() {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare("SELECT COUNT(*) FROM users");
    return s.Step() && s.Int(0) > 0;
}

// The fallback applies when the key has no row; a stored empty value is returned as empty. The
// caller must hold the lock.
std::string MoodleStore::SiteValue(const char* key, const std::string& fallback) {
    auto s = _db.Prepare("SELECT value FROM site WHERE key = ?");
    s.Bind(1, std::string_view(key));
    return s.Step() ? s.Text(0) : fallback;
}

// Rebuilds the settings from key and value rows on each call, so a changed row shows up at the
// next call. Numbers are stored as text and must start with digits or a sign and digits, because
// std::stoll and std::stoi throw on text they cannot convert.
SeedSite MoodleStore::Site() {
    std::lock_guard lock(_mutex);
    SeedSite site;
    site.Name = SiteValue("name", site.Name);
    std::string services = SiteValue("services", "moodle_mobile_app,certificate");
    // Drops any services a default SeedSite brings along, so the stored list replaces them instead
    // of adding to them.
    site.Services.clear();
    size_t start = 0;
    // Splits at commas and skips empty pieces: "a,,b" gives "a" and "b", and an empty text gives
    // no service. The last piece has no comma after it, so the end of the text stands in for one;
    // start then moves past the size and ends the loop.
    while (start <= services.size()) {
        size_t comma = services.find(',', start);
        if (comma == std::string::npos)
            comma = services.size();
        if (comma > start)
            site.Services.push_back(services.substr(start, comma - start));
        start = comma + 1;
    }
    site.TokenLifetimeSeconds = std::stoll(SiteValue("token_lifetime_seconds", "0"));
    // Just the exact text "1" turns debugging on; "true" or "yes" leaves it off.
    site.Debugging = SiteValue("debugging", "0") == "1";
    site.CertificateValidityDays = std::stoi(SiteValue("certificate_validity_days", "365"));
    site.CertificateNoticeDays = std::stoi(SiteValue("certificate_notice_days", "30"));
    return site;
}

void MoodleStore::ApplySeed(const Seed& seed, std::int64_t now) {
    std::lock_guard lock(_mutex);
    // One transaction surrounds the whole seed, so its rows are written as a unit, all with the
    // same time.
    _db.Transaction([&] { StoreSeeder(_db, now).Apply(seed); });
}

std::optional<UserRecord> MoodleStore::Authenticate(std::string_view username, std::string_view password) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare(
        "SELECT id, username, firstname, lastname, email, siteadmin, password_salt, password_hash, "
        "password_iterations FROM users WHERE username = ?");
    s.Bind(1, username);
    if (!s.Step()) {
        // The result is discarded; the call is there for the work it costs. Removing it as unused
        // would let an unknown name be answered without any key derivation.
        Credentials::DeriveKey(password, DummySalt(), Credentials::PASSWORD_ITERATIONS, 32);
        return std::nullopt;
    }
    Bytes hash = s.Blob(7);
    // Uses the salt and iteration count stored with this user, so a later change of the default
    // count does not invalidate existing passwords. Asking for as many bytes as the stored hash
    // has keeps the two comparable.
    Bytes derived = Credentials::DeriveKey(password, s.Blob(6), static_cast<int>(s.Int(8)), hash.size());
    // The comparison takes the same time wherever the first difference lies, which an ordinary
    // equality test does not promise.
    if (!Credentials::ConstantTimeEquals(derived, hash))
        return std::nullopt;
    return ReadUser(s);
}

std::optional<UserRecord> MoodleStore::UserById(std::int64_t id) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare((std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE id = ?").c_str());
    s.Bind(1, id);
    return s.Step() ? std::optional<UserRecord>(ReadUser(s)) : std::nullopt;
}

std::optional<UserRecord> MoodleStore::UserByName(std::string_view username) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare((std::string("SELECT ") + USER_COLUMNS + " FROM users WHERE username = ?").c_str());
    s.Bind(1, username);
    return s.Step() ? std::optional<UserRecord>(ReadUser(s)) : std::nullopt;
}

// Tokens are stored as a hash, which FindToken searches by, and as a sealed copy, which the
// password opens again. The plain token therefore exists just in the returned string. Rows are
// tried newest first, and a new token is made when none is both unexpired and readable with this
// password.
std::string MoodleStore::IssueToken(const UserRecord& user, std::string_view service,
                                    std::string_view password, std::int64_t now,
                                    std::int64_t lifetimeSeconds) {
    std::lock_guard lock(_mutex);
    auto iterationsOf = _db.Prepare("SELECT password_iterations FROM users WHERE id = ?");
    iterationsOf.Bind(1, user.Id);
    // Sealing and opening must use the same count, so it is taken from the user's row in both
    // cases; the default serves a user id without a row.
    int iterations =
        iterationsOf.Step() ? static_cast<int>(iterationsOf.Int(0)) : Credentials::PASSWORD_ITERATIONS;

    auto existing = _db.Prepare(
        "SELECT id, token_hash, sealed, seal_salt, validuntil FROM tokens WHERE userid = ? AND service = ? "
        "ORDER BY id DESC");
    existing.Bind(1, user.Id).Bind(2, service);
    while (existing.Step()) {
        std::int64_t validUntil = existing.Int(4);
        // A validuntil of 0 means no expiry. Otherwise the limit itself is already too late: a
        // token valid until 4600 is refused at 4600. Expired rows are skipped here but not
        // deleted.
        if (validUntil != 0 && validUntil <= now)
            continue;
        // Seal is its own inverse: applied to the sealed bytes with the same password, salt and
        // count it gives the token back.
        Bytes opened = Credentials::Seal(existing.Blob(2), password, existing.Blob(3), iterations);
        std::string token(opened.begin(), opened.end());
        // A different password also yields bytes, just wrong ones, so the hash decides whether the
        // unsealing worked. After a password change the old rows fail this test and a new token is
        // issued.
        if (Credentials::ConstantTimeEquals(Credentials::Sha256(token), existing.Blob(1)))
            return token;
    }

    std::string token = Credentials::NewToken();
    // Each token gets its own salt, so sealing two tokens with one password does not reuse the
    // same key material.
    Bytes salt = Credentials::RandomBytes(Credentials::SALT_SIZE);
    _db.Prepare(
           "INSERT INTO tokens (userid, service, token_hash, sealed, seal_salt, timecreated, validuntil) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, user.Id)
        .Bind(2, service)
        .BindBlob(3, Credentials::Sha256(token))
        .BindBlob(4, Credentials::Seal(token, password, salt, iterations))
        .BindBlob(5, salt)
        .Bind(6, now)
        .Bind(7, lifetimeSeconds > 0 ? now + lifetimeSeconds : 0)
        .Run();
    return token;
}

// Starts from the Unknown state, which is what an empty or unmatched token returns. For an expired
// token the user id stays 0 and the service empty, so callers must look at State first.
TokenLookup MoodleStore::FindToken(std::string_view token, std::int64_t now) {
    std::lock_guard lock(_mutex);
    TokenLookup result;
    if (token.empty())
        return result;
    auto s = _db.Prepare("SELECT id, userid, service, validuntil FROM tokens WHERE token_hash = ?");
    s.BindBlob(1, Credentials::Sha256(token));
    if (!s.Step())
        return result;
    std::int64_t validUntil = s.Int(3);
    if (validUntil != 0 && validUntil <= now) {
        // Since the row goes away, the same token is reported as Expired once and as Unknown from
        // then on.
        _db.Prepare("DELETE FROM tokens WHERE id = ?").Bind(1, s.Int(0)).Run();
        result.State = TokenState::Expired;
        return result;
    }
    result.State = TokenState::Valid;
    result.UserId = s.Int(1);
    result.Service = s.Text(2);
    return result;
}

std::vector<CourseRecord> MoodleStore::AllCourses() {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare("SELECT id, shortname, fullname, idnumber, summary FROM courses ORDER BY id");
    std::vector<CourseRecord> out;
    while (s.Step())
        out.push_back(ReadCourse(s));
    return out;
}

std::vector<CourseRecord> MoodleStore::CoursesOfUser(std::int64_t userId) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare(
        "SELECT c.id, c.shortname, c.fullname, c.idnumber, c.summary FROM courses c "
        "JOIN enrolments e ON e.courseid = c.id WHERE e.userid = ? ORDER BY c.id");
    s.Bind(1, userId);
    std::vector<CourseRecord> out;
    while (s.Step())
        out.push_back(ReadCourse(s));
    return out;
}

std::optional<CourseRecord> MoodleStore::Course(std::int64_t id) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare("SELECT id, shortname, fullname, idnumber, summary FROM courses WHERE id = ?");
    s.Bind(1, id);
    if (!s.Step())
        return std::nullopt;
    return ReadCourse(s);
}

std::int64_t MoodleStore::EnrolledCount(std::int64_t courseId) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare("SELECT COUNT(*) FROM enrolments WHERE courseid = ?");
    s.Bind(1, courseId);
    return s.Step() ? s.Int(0) : 0;
}

// Selects a constant because the existence of a row is the whole answer.
bool MoodleStore::IsEnrolled(std::int64_t userId, std::int64_t courseId) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare("SELECT 1 FROM enrolments WHERE userid = ? AND courseid = ?");
    s.Bind(1, userId).Bind(2, courseId);
    return s.Step();
}

std::vector<ScormRecord> MoodleStore::ScormsInCourse(std::int64_t courseId) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare((std::string(SCORM_SELECT) + "WHERE s.courseid = ? ORDER BY s.id").c_str());
    s.Bind(1, courseId);
    std::vector<ScormRecord> out;
    while (s.Step())
        out.push_back(ReadScorm(s));
    return out;
}

std::optional<ScormRecord> MoodleStore::Scorm(std::int64_t id) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare((std::string(SCORM_SELECT) + "WHERE s.id = ?").c_str());
    s.Bind(1, id);
    if (!s.Step())
        return std::nullopt;
    return ReadScorm(s);
}

// Takes no lock, so it is called with the mutex held. Pairs come in insertion order by id, and a
// name may occur more than once because they are kept as a list.
std::vector<std::pair<std::string, std::string>> MoodleStore::ScoData(std::int64_t scoId) {
    auto s = _db.Prepare("SELECT name, value FROM scoes_data WHERE scoid = ? ORDER BY id");
    s.Bind(1, scoId);
    std::vector<std::pair<std::string, std::string>> out;
    while (s.Step())
        out.emplace_back(s.Text(0), s.Text(1));
    return out;
}

// A null organization means no filter, while a pointer to an empty string selects the SCOs whose
// organization is empty.
std::vector<ScoRecord> MoodleStore::Scoes(std::int64_t scormId, const std::string* organization) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare(
        organization
            ? (std::string(SCO_SELECT) + "WHERE scormid = ? AND organization = ? ORDER BY sortorder, id")
                  .c_str()
            : (std::string(SCO_SELECT) + "WHERE scormid = ? ORDER BY sortorder, id").c_str());
    s.Bind(1, scormId);
    // The second placeholder exists just in the filtered query, so it is bound under the same
    // condition that chose the query.
    if (organization)
        s.Bind(2, *organization);
    std::vector<ScoRecord> out;
    while (s.Step())
        out.push_back(ReadSco(s));
    // Runs one further query per SCO, after the rows of the first have all been read.
    for (auto& sco : out)
        sco.ExtraData = ScoData(sco.Id);
    return out;
}

std::optional<ScoRecord> MoodleStore::Sco(std::int64_t id) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare((std::string(SCO_SELECT) + "WHERE id = ?").c_str());
    s.Bind(1, id);
    if (!s.Step())
        return std::nullopt;
    ScoRecord sco = ReadSco(s);
    sco.ExtraData = ScoData(sco.Id);
    return sco;
}

std::int64_t MoodleStore::AttemptCount(std::int64_t userId, std::int64_t scormId, bool withStatusOnly) {
    std::lock_guard lock(_mutex);
    // EXISTS counts an attempt once however many tracks it has; a join would count it per track.
    // With twelve tracks in attempt 1 and none in attempt 2 the result is 1. The two element names
    // are the status fields of SCORM 1.2 and SCORM 2004.
    auto s = _db.Prepare(withStatusOnly ? "SELECT COUNT(*) FROM attempts a WHERE a.userid = ? AND a.scormid "
                                          "= ? AND EXISTS (SELECT 1 FROM "
                                          "tracks t WHERE t.attemptid = a.id AND t.element IN "
                                          "('cmi.core.lesson_status', 'cmi.completion_status'))"
                                        : "SELECT COUNT(*) FROM attempts a WHERE a.userid = ? AND a.scormid "
                                          "= ? AND EXISTS (SELECT 1 FROM "
                                          "tracks t WHERE t.attemptid = a.id)");
    s.Bind(1, userId).Bind(2, scormId);
    return s.Step() ? s.Int(0) : 0;
}

std::vector<TrackRecord> MoodleStore::Tracks(std::int64_t userId, std::int64_t scormId, std::int64_t attempt,
                                             std::int64_t scoId) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare(
        "SELECT t.id, t.element, t.value, t.timemodified FROM tracks t JOIN attempts a ON a.id = t.attemptid "
        "WHERE a.userid = ? AND a.scormid = ? AND a.attempt = ? AND t.scoid = ? ORDER BY t.element");
    s.Bind(1, userId).Bind(2, scormId).Bind(3, attempt).Bind(4, scoId);
    std::vector<TrackRecord> out;
    while (s.Step())
        out.push_back(TrackRecord{s.Int(0), s.Text(1), s.Text(2), s.Int(3)});
    return out;
}

std::int64_t MoodleStore::WriteTrack(std::int64_t userId, std::int64_t scormId, std::int64_t scoId,
                                     std::int64_t attempt, const std::string& element,
                                     const std::string& value, std::int64_t now) {
    std::lock_guard lock(_mutex);
    // An existing attempt is left as it is, so its id and earlier tracks survive later writes.
    _db.Prepare("INSERT OR IGNORE INTO attempts (userid, scormid, attempt) VALUES (?, ?, ?)")
        .Bind(1, userId)
        .Bind(2, scormId)
        .Bind(3, attempt)
        .Run();
    // The id is looked up instead of taken from LastInsertId, which says nothing about this
    // attempt when the insert was ignored.
    auto attemptRow = _db.Prepare("SELECT id FROM attempts WHERE userid = ? AND scormid = ? AND attempt = ?");
    attemptRow.Bind(1, userId).Bind(2, scormId).Bind(3, attempt);
    if (!attemptRow.Step())
        throw StoreError("the attempt row vanished");
    std::int64_t attemptId = attemptRow.Int(0);

    auto existing = _db.Prepare("SELECT id FROM tracks WHERE attemptid = ? AND scoid = ? AND element = ?");
    existing.Bind(1, attemptId).Bind(2, scoId).Bind(3, element);
    // A rewritten element keeps its row and id; value and time alone change, and no history of old
    // values is kept.
    if (existing.Step()) {
        std::int64_t id = existing.Int(0);
        _db.Prepare("UPDATE tracks SET value = ?, timemodified = ? WHERE id = ?")
            .Bind(1, value)
            .Bind(2, now)
            .Bind(3, id)
            .Run();
        return id;
    }
    _db.Prepare("INSERT INTO tracks (attemptid, scoid, element, value, timemodified) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, attemptId)
        .Bind(2, scoId)
        .Bind(3, element)
        .Bind(4, value)
        .Bind(5, now)
        .Run();
    // Still under the lock, so no other insert through this store can come between and change the
    // id.
    return _db.LastInsertId();
}

std::optional<CertificateRecord> MoodleStore::FindCertificate(std::string_view name, std::int64_t userId) {
    std::lock_guard lock(_mutex);
    // EXISTS gives 1 or 0, so descending order puts courses with an enrolment first and the lowest
    // certificate id breaks ties. If certificates 3 and 7 share the name and the user is enrolled
    // just in the course of 7, the result is 7; without any enrolment it is 3. NOCASE folds ASCII
    // letters alone.
    auto s = _db.Prepare(
        "SELECT c.id, s.id, s.courseid, s.name, c.validity_days, c.notice_days FROM certificates c "
        "JOIN scorms s ON s.id = c.scormid WHERE c.enabled = 1 AND s.name = ? COLLATE NOCASE "
        "ORDER BY EXISTS (SELECT 1 FROM enrolments e WHERE e.courseid = s.courseid AND e.userid = ?) DESC, "
        "c.id "
        "LIMIT 1");
    s.Bind(1, name).Bind(2, userId);
    if (!s.Step())
        return std::nullopt;
    return CertificateRecord{
        s.Int(0), s.Int(1), s.Int(2), s.Text(3), static_cast<int>(s.Int(4)), static_cast<int>(s.Int(5))};
}

std::optional<CertificateIssue> MoodleStore::Issue(std::int64_t certificateId, std::int64_t userId) {
    std::lock_guard lock(_mutex);
    auto s = _db.Prepare(
        "SELECT timecreated, passtime, emailrequests FROM certificate_issues WHERE certificateid = ? AND "
        "userid = ?");
    s.Bind(1, certificateId).Bind(2, userId);
    if (!s.Step())
        return std::nullopt;
    return CertificateIssue{s.Int(0), s.Int(1), s.Int(2)};
}

// Keeps one issue per certificate and user. Issuing again replaces both times and sets the count
// of email requests back to 0. The conflict clause needs a unique index on the two ids.
void MoodleStore::SaveIssue(std::int64_t certificateId, std::int64_t userId, std::int64_t timeCreated,
                            std::int64_t passTime) {
    std::lock_guard lock(_mutex);
    _db.Prepare(
           "INSERT INTO certificate_issues (certificateid, userid, timecreated, passtime) VALUES (?, ?, ?, "
           "?) "
           "ON CONFLICT (certificateid, userid) DO UPDATE SET timecreated = excluded.timecreated, "
           "passtime = excluded.passtime, emailrequests = 0")
        .Bind(1, certificateId)
        .Bind(2, userId)
        .Bind(3, timeCreated)
        .Bind(4, passTime)
        .Run();
}

// The increment happens inside SQL, so no earlier read is needed. Without an issue for this pair
// nothing is changed and no row is created.
void MoodleStore::AddEmailRequest(std::int64_t certificateId, std::int64_t userId) {
    std::lock_guard lock(_mutex);
    _db.Prepare(
           "UPDATE certificate_issues SET emailrequests = emailrequests + 1 WHERE certificateid = ? AND "
           "userid = ?")
        .Bind(1, certificateId)
        .Bind(2, userId)
        .Run();
}

}  // namespace cueplay::devserver
