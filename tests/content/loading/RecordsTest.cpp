/*
 * Checks the small records and helpers around bundles: the version list, content addresses, name
 * comparison and the catalogue. They are called directly with tables of inputs, without a world or
 * a lesson. The one piece of shared state is the application's platform, which bundle addresses
 * depend on and which the address test sets to Linux again when it is done.
 */
#include <gtest/gtest.h>

#include "content/loading/BundleVersions.h"
#include "content/loading/BundlesData.h"
#include "content/loading/ContentAddress.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/NameMatch.h"
#include "content/schema/XMLUtils.h"

namespace cueplay::loading {
namespace {

// Setting a name again changes its value in place: "valve" goes from 3 to 4 and still comes before
// "pump". Comparing serialized text therefore checks order as well as values.
TEST(BundleVersionsTest, WritesCompactlyInFirstRecordedOrder) {
    BundleVersions versions;
    versions.Set("valve", 3);
    versions.Set("pump", 2);
    versions.Set("valve", 4);
    versions.Set("a \"quoted\" name", -1);
    EXPECT_EQ(versions.Serialize(), R"({"valve":4,"pump":2,"a \"quoted\" name":-1})");
    std::optional<BundleVersions> read = BundleVersions::Parse(versions.Serialize());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Serialize(), versions.Serialize());
    EXPECT_EQ(read->Find("pump"), 2);
    EXPECT_EQ(read->Find("absent"), std::nullopt);
    // Removing an entry keeps the order of the others.
    EXPECT_TRUE(read->Remove("pump"));
    EXPECT_EQ(read->Serialize(), R"({"valve":4,"a \"quoted\" name":-1})");
    EXPECT_EQ(BundleVersions().Serialize(), "{}");
}

// The limits are exact: 2147483647 is read, while 2147483648 is refused rather than wrapped or
// clamped. One bad value or a missing brace rejects the whole text, so no partly read list comes
// back.
TEST(BundleVersionsTest, ReadsOnlyAnObjectOf32BitIntegers) {
    for (const char* good : {"{}", " { \"pump\" : 7 }\n", R"({"a":-2147483648,"b":2147483647})"})
        EXPECT_TRUE(BundleVersions::Parse(good)) << good;
    for (const char* bad :
         {"", "pump:7", "[7]", "7", "null", R"({"pump":"7"})", R"({"pump":7.5})", R"({"pump":true})",
          R"({"pump":2147483648})", R"({"pump":-2147483649})", R"({"pump":{}})", R"({"pump":7)"})
        EXPECT_FALSE(BundleVersions::Parse(bad)) << bad;
}

// The scheme is matched in any letter case, a localhost host is dropped, percent escapes are
// decoded as UTF-8, and the query and fragment are cut off. Another host is refused, including one
// that merely begins with "localhost", and so is an escaped NUL byte.
TEST(ContentAddressTest, FileAddressesNameLocalPathsOnly) {
    struct Case {
        const char* url;
        const char* path;  // empty: refused
    };
    for (Case c : {Case{"file:///srv/content/a", "/srv/content/a"}, Case{"FILE:///srv/x", "/srv/x"},
                   Case{"file://localhost/srv/x", "/srv/x"},
                   Case{"file:///srv/with%20space/%C3%BC", "/srv/with space/ü"},
                   Case{"file:///srv/x?query#frag", "/srv/x"}, Case{"file://server/share/x", ""},
                   Case{"file://localhost.evil/x", ""}, Case{"file://", ""}, Case{"file:///a%00b", ""},
                   Case{"http://127.0.0.1/x", ""}}) {
        std::string error;
        EXPECT_EQ(ContentAddress::LocalPath(c.url, error).string(), c.path) << c.url;
        // Exactly one of the two is filled: a path with no error, or an error with an empty path.
        EXPECT_EQ(error.empty(), std::string(c.path) != "") << c.url << ": " << error;
    }
    EXPECT_TRUE(ContentAddress::IsLocal("File:///x"));
    EXPECT_FALSE(ContentAddress::IsLocal("https://x/"));
}

// The editor shares the Windows folder, and Linux adds no folder at all. The name is escaped
// because a raw # would begin a fragment and cut the address short: "pump basics#2" becomes
// "pump%20basics%232".
TEST(ContentAddressTest, BundleAddressesHaveThePlatformFolderAndAnEscapedName) {
    using engine::RuntimePlatform;
    struct Case {
        RuntimePlatform platform;
        const char* folder;
    };
    for (Case c : {Case{RuntimePlatform::Windows, "windows/"}, Case{RuntimePlatform::Editor, "windows/"},
                   Case{RuntimePlatform::IOS, "ios/"}, Case{RuntimePlatform::Android, "android/"},
                   Case{RuntimePlatform::Web, "webgl/"}, Case{RuntimePlatform::Linux, ""}}) {
        engine::Application::SetPlatform(c.platform);
        EXPECT_EQ(ContentLoader::BundleURL("https://h/c/", "pump basics#2"),
                  std::string("https://h/c/assetbundles/") + c.folder + "pump%20basics%232");
    }
    // The platform is global to the process, so without this later tests would run with Web set by
    // the loop above.
    engine::Application::SetPlatform(RuntimePlatform::Linux);
    EXPECT_EQ(ContentLoader::BundleRelativePath("pump"), "moduleBundles/pump.assetbundle");
    EXPECT_EQ(ContentLoader::BundleNameProblem("pump"), "");
    EXPECT_NE(ContentLoader::BundleNameProblem("../pump"), "");
}

// Case is folded by Unicode letter, not just for ASCII, and both sigma forms count as equal.
// Accents still matter, so Ё and е differ. A broken UTF-8 byte is compared as it stands: \xC3
// equals itself but not \xE3, although those two would be a case pair in Latin-1.
TEST(NameMatchTest, IgnoresLetterCase) {
    struct Case {
        const char *a, *b;
        bool equal;
    };
    for (Case c : {Case{"Pump Basics", "PUMP BASICS", true},
                   Case{"Pump Basics", "pump basics", true},
                   Case{"Ölwechsel Übung", "ölwechsel ÜBUNG", true},
                   Case{"Łódź", "ŁÓDŹ", true},
                   Case{"Насос", "НАСОС", true},
                   Case{"Αντλια", "ΑΝΤΛΙΑ", true},
                   Case{"Pump", "Pumps", false},
                   Case{"Pump", "Pum", false},
                   Case{"", "", true},
                   Case{"a\xC3", "A\xC3", true},
                   Case{"a\xC3", "a\xE3", false},
                   Case{"ÜBERPRÜFUNG DER PUMPE", "Überprüfung der Pumpe", true},
                   Case{"ΈΛΕΓΧΟΣ ΑΝΤΛΊΑΣ", "έλεγχος αντλίας", true},
                   Case{"ΫΔΡΑ", "ϋδρα", true},
                   Case{"ҐРУНТ ЇЖАК Ѐ", "ґрунт їжак ѐ", true},
                   Case{"ҚАЗАҚ ӨЗЕН Ӂ", "қазақ өзен ӂ", true},
                   Case{"KIỂM TRA BƠM", "kiểm tra bơm", true},
                   Case{"STRAẞE", "straße", true},
                   Case{"ȘURUB ȚEAVĂ", "șurub țeavă", true},
                   Case{"ƯỚC", "ước", true},
                   Case{"Ω", "ω", true},
                   Case{"Σ", "ς", true},
                   Case{"Ё", "е", false}}) {
        EXPECT_EQ(NameMatch::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(BundlesDataTest, TheWrittenCatalogueBindsBack) {
    BundlesData data;
    // The ampersand and angle brackets must be escaped on writing, or the XML could not be read
    // back to the same name.
    data.Bundles = {{"Pump & Valve <basics>", "pump", "Pump", "EU"}, {"Valve", "valve", "", ""}};
    data.BundleVersion = -3;
    std::unique_ptr<BundlesData> read = XMLSchema::XMLUtils::DeserializeText<BundlesData>(data.ToXml());
    ASSERT_EQ(read->Bundles.size(), 2u);
    EXPECT_EQ(read->Bundles[0].DisplayName, "Pump & Valve <basics>");
    EXPECT_EQ(read->Bundles[0].ModuleRegion, "EU");
    EXPECT_EQ(read->Bundles[1].BundleName, "valve");
    EXPECT_EQ(read->BundleVersion, -3);
}

}  // namespace
}  // namespace cueplay::loading
