/*
 * Builds the three HTML pages of the host as one string each, around a shared style block. The
 * activity page joins a JavaScript function with the start values, so the script runs as the
 * browser reads it and puts the API object on the window. A value the course sets goes to two
 * places: the full set that later reads answer from, and the changes still to be sent. A commit
 * posts just those changes and forgets them once the server answers 200 or the browser accepts the
 * beacon, so after a refused commit the next one sends them again.
 */
#include "devserver/ScormLmsPage.h"

namespace cueplay::devserver {
namespace {

// The header's 40px and the 40px taken off the frame's height belong together: changing one alone
// leaves a gap below the frame or makes the page scroll. Because of border-box, the header's
// padding counts within its 40px.
const char* STYLE = R"CSS(<style>
body { margin: 0; font-family: "DejaVu Sans", sans-serif; background: #eef1f5; color: #1e232b; }
header { height: 40px; box-sizing: border-box; padding: 10px 14px; background: #2b3a4a; color: #fff;
         font-size: 14px; }
header a { color: #cfe3ff; margin-left: 12px; }
main { max-width: 420px; margin: 60px auto; background: #fff; padding: 24px; border-radius: 6px; }
label { display: block; margin: 12px 0 4px; }
input { width: 100%; box-sizing: border-box; padding: 6px; }
button { margin-top: 16px; padding: 8px 16px; }
.problem { color: #a01818; }
iframe { border: 0; display: block; width: 100%; height: calc(100vh - 40px); }
</style>)CSS";

// The SCORM 1.2 run-time API as an LMS offers it: values are kept in the page and sent to the
// server by LMSCommit (and by LMSFinish), each call checked as the standard says. A commit while
// the page is being closed goes as a beacon, which a closing page may still send.
const char* API_SCRIPT = R"JS(<script>
window.API = (function (values) {
  "use strict";
  const TEXTS = { "0": "No error", "101": "General exception", "201": "Invalid argument error",
    "202": "Element cannot have children", "203": "Element not an array - cannot have count",
    "301": "Not initialized", "401": "Not implemented error", "402": "Invalid set value, element is a keyword",
    "403": "Element is read only", "404": "Element is write only", "405": "Incorrect Data Type" };
  const READ_ONLY = ["cmi.core.student_id", "cmi.core.student_name", "cmi.core.credit", "cmi.core.entry",
    "cmi.core.total_time", "cmi.core.lesson_mode", "cmi.launch_data", "cmi.student_data.mastery_score"];
  const WRITE_ONLY = ["cmi.core.exit", "cmi.core.session_time"];
  const READ_WRITE = ["cmi.core.lesson_location", "cmi.core.lesson_status", "cmi.core.score.raw",
    "cmi.core.score.min", "cmi.core.score.max", "cmi.suspend_data", "cmi.comments"];
  const STATUS = ["passed", "completed", "failed", "incomplete", "browsed"];
  let state = "new", lastError = "0", diagnostic = "";
  const dirty = {};
  function fail(code, why) { lastError = code; diagnostic = why || TEXTS[code]; return code === "0"; }
  function checkValue(element, value) {
    if (element === "cmi.core.lesson_status") return STATUS.includes(value);
    if (element.startsWith("cmi.core.score.")) return value === "" || (/^-?\d+(\.\d+)?$/.test(value) && +value >= 0 && +value <= 100);
    if (element === "cmi.core.exit") return ["", "time-out", "suspend", "logout"].includes(value);
    if (element === "cmi.core.session_time") return /^\d{2,4}:\d{2}:\d{2}(\.\d{1,2})?$/.test(value);
    if (element === "cmi.suspend_data") return value.length <= 4096;
    if (element === "cmi.core.lesson_location") return value.length <= 255;
    return value.length <= 4096;
  }
  function send(closing) {
    const body = new URLSearchParams(dirty).toString();
    if (!body) return true;
    if (!closing) {
      try {
        const xhr = new XMLHttpRequest();
        xhr.open("POST", "api/commit", false);
        xhr.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
        xhr.send(body);
        if (xhr.status === 200) {
          for (const k of Object.keys(dirty)) delete dirty[k];
          return true;
        }
        return fail("101", "the LMS refused the commit: HTTP " + xhr.status + " " + xhr.responseText);
      } catch (e) {
        // A page being closed may not wait for an answer: send the values as a beacon.
      }
    }
    const queued = navigator.sendBeacon("api/commit", new Blob([body], { type: "application/x-www-form-urlencoded" }));
    if (queued) for (const k of Object.keys(dirty)) delete dirty[k];
    return queued || fail("101", "the browser would not send the values");
  }
  let closing = false;
  window.addEventListener("pagehide", () => { closing = true; });
  return {
    LMSInitialize(arg) {
      if (arg !== "") return fail("201") ? "true" : "false";
      if (state === "running") return fail("101", "already initialized") ? "true" : "false";
      state = "running";
      fail("0");
      return "true";
    },
    LMSFinish(arg) {
      if (arg !== "") { fail("201"); return "false"; }
      if (state !== "running") { fail("301"); return "false"; }
      const ok = send(closing);
      state = "finished";
      return ok ? (fail("0"), "true") : "false";
    },
    LMSGetValue(element) {
      if (state !== "running") { fail("301"); return ""; }
      element = String(element);
      if (element === "cmi.core._children") { fail("0"); return "student_id,student_name,lesson_location,credit,lesson_status,entry,score,total_time,lesson_mode,exit,session_time"; }
      if (element === "cmi.core.score._children") { fail("0"); return "raw,min,max"; }
      if (WRITE_ONLY.includes(element)) { fail("404"); return ""; }
      if (!READ_ONLY.includes(element) && !READ_WRITE.includes(element)) { fail("401", "not implemented: " + element); return ""; }
      fail("0");
      return values[element] == null ? "" : String(values[element]);
    },
    LMSSetValue(element, value) {
      if (state !== "running") { fail("301"); return "false"; }
      element = String(element); value = String(value);
      if (element.endsWith("._children")) { fail("402"); return "false"; }
      if (READ_ONLY.includes(element)) { fail("403"); return "false"; }
      if (!WRITE_ONLY.includes(element) && !READ_WRITE.includes(element)) { fail("401", "not implemented: " + element); return "false"; }
      if (!checkValue(element, value)) { fail("405", element + " cannot be " + JSON.stringify(value.slice(0, 40))); return "false"; }
      values[element] = value;
      dirty[element] = value;
      fail("0");
      return "true";
    },
    LMSCommit(arg) {
      if (arg !== "") { fail("201"); return "false"; }
      if (state !== "running") { fail("301"); return "false"; }
      return send(closing) ? (fail("0"), "true") : "false";
    },
    LMSGetLastError() { return lastError; },
    LMSGetErrorString(code) { return TEXTS[String(code)] || ""; },
    LMSGetDiagnostic(code) { return (code === "" || code == null || String(code) === lastError) ? diagnostic : (TEXTS[String(code)] || ""); }
  };
})
)JS";

}  // namespace

// The items go straight into the list element, so the caller passes complete list-item markup. An
// empty string gives a valid page with an empty list.
std::string ScormLmsPage::Index(const std::string& listItems) {
    // The first literal is wrapped in a std::string because C++ cannot add a literal and a char
    // pointer such as STYLE; from there on, each + appends to a string.
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>SCORM packages</title>") +
           STYLE + "</head><body><header>cueplay serve: SCORM activities</header><main><ul>" + listItems +
           "</ul></main></body></html>\n";
}

// The form posts to the absolute path /scorm/login, so it works from whichever address shows it.
// The hidden field "return" carries the page the learner wanted through the login. The three field
// names are part of the contract with the login request and must change together with it.
std::string ScormLmsPage::LoginForm(const std::string& returnTo, const std::string& problem) {
    // An empty problem leaves its paragraph out, so the page shows just the form; otherwise the
    // text stands above the fields. returnTo lands inside a double-quoted attribute, where a raw
    // double quote would end the value early.
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Log in</title>") + STYLE +
           "</head><body><header>cueplay serve: log in to open the activity</header><main>" +
           (problem.empty() ? "" : "<p class=\"problem\">" + problem + "</p>") +
           "<form method=\"post\" action=\"/scorm/login\"><input type=\"hidden\" name=\"return\" value=\"" +
           returnTo +
           "\"><label for=\"username\">User name</label><input id=\"username\" name=\"username\" "
           "autocomplete=\"username\"><label for=\"password\">Password</label><input id=\"password\" "
           "name=\"password\" type=\"password\" autocomplete=\"current-password\"><button "
           "type=\"submit\">Log "
           "in</button></form></main></body></html>\n";
}

// The page depends on the address it is served at: its script posts to the relative path
// api/commit, which resolves to /scorm/7/api/commit from /scorm/7/ but to /scorm/api/commit from
// /scorm/7 without the closing slash. The title is used as text and also inside a quoted
// attribute, so its escaping has to suit both.
std::string ScormLmsPage::ActivityPage(const std::string& title, const std::string& learner,
                                       const std::string& startValues, const std::string& launch) {
    // API_SCRIPT stops right after the parenthesised function, and the text added here calls it:
    // start values of {"cmi.core.lesson_status":"incomplete"} become the function's argument, and
    // window.API becomes the object it returns. That same argument is the store LMSGetValue reads,
    // where an absent element reads as an empty string. The script has to stay ahead of the
    // iframe, since a SCORM package searches its parent windows for API while it loads.
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title + "</title>" +
           STYLE + "</head><body><header>" + title + " &middot; " + learner +
           "<a href=\"/scorm/\">All activities</a></header>" + API_SCRIPT + "(" + startValues +
           ");\n</script><iframe id=\"scorm_object\" src=\"" + launch +
           "\" allow=\"autoplay; fullscreen\" title=\"" + title + "\"></iframe></body></html>\n";
}

}  // namespace cueplay::devserver
