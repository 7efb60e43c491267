// The page that hosts the cueplay player inside an LMS: it finds the LMS's SCORM 1.2 API, starts
// the player, answers the player's commands and stores what it reports.
//
// Player -> page: onAppStarted() and onCallReceived(command, data):
//   2  an attempt {"Responses":[...],"_score":N,"_time":T}: cmi.core.score.raw and the lesson status
//   3  the suspend-data text: cmi.suspend_data
//   4  asks for the stored suspend data (answered with MoodleCommunicator.Msg_RecSuspendData)
//   5  asks for the learner's user name (answered with MoodleCommunicator.Msg_RecUsername)
// Page -> player: cueplay.send(object, method, argument), delivered between two of its frames.
//
// Every value is committed to the LMS as soon as it is set, and the session is finished when the
// page is left, so closing the tab loses nothing the player reported.
(function () {
  "use strict";

  const PASS_SCORE = 80;
  const SUSPEND_DATA_LIMIT = 4096;  // SCORM 1.2's length of cmi.suspend_data
  const notice = document.getElementById("cueplay-notice");
  const loading = document.getElementById("cueplay-loading");
  const startedAt = performance.now();

  function log(text) { console.log("cueplay page: " + text); }
  function show(text, isError) {
    notice.textContent = text;
    notice.className = isError ? "error" : "";
    notice.style.display = text ? "block" : "none";
  }

  // ---- the LMS: the SCORM 1.2 API object, found the standard way --------------------------------

  // The nearest window up the parent chain (then the opener's) that offers an object named API.
  // A window of another origin cannot be looked into; the search goes on above it.
  function findApiFrom(win) {
    for (let depth = 0; win && depth < 500; depth++) {
      try {
        if (win.API && typeof win.API.LMSInitialize === "function") return win.API;
      } catch (e) { /* another origin */ }
      let parent = null;
      try { parent = win.parent; } catch (e) { parent = null; }
      if (!parent || parent === win) break;
      win = parent;
    }
    return null;
  }
  function findApi() {
    let api = findApiFrom(window);
    if (!api) {
      try { if (window.opener) api = findApiFrom(window.opener); } catch (e) { api = null; }
    }
    return api;
  }

  const lms = {
    api: findApi(),
    initialized: false,
    finished: false,
    // Without an LMS the results live only as long as the page.
    session: { "cmi.suspend_data": "", "cmi.core.student_id": "", "cmi.core.lesson_status": "not attempted" },

    // Logs a call that failed with the LMS's error code, text and diagnostic.
    failed(call) {
      let code = "?", text = "", diagnostic = "";
      try {
        code = String(this.api.LMSGetLastError());
        text = String(this.api.LMSGetErrorString(code) || "");
        diagnostic = String(this.api.LMSGetDiagnostic(code) || "");
      } catch (e) { text = String(e); }
      console.error("cueplay page: " + call + " failed with LMS error " + code +
                    (text ? " (" + text + ")" : "") + (diagnostic && diagnostic !== text ? ": " + diagnostic : ""));
      return false;
    },
    ok(result) { return result === true || result === "true"; },
    start() {
      if (!this.api) return false;
      if (!this.ok(this.api.LMSInitialize(""))) return this.failed("LMSInitialize");
      this.initialized = true;
      return true;
    },
    get(element) {
      if (!this.initialized) return this.session[element] || "";
      const value = this.api.LMSGetValue(element);
      const code = String(this.api.LMSGetLastError());
      if (code !== "0" && code !== "") { this.failed("LMSGetValue(" + element + ")"); return ""; }
      return value == null ? "" : String(value);
    },
    set(element, value) {
      if (!this.initialized) { this.session[element] = String(value); return true; }
      if (this.finished) { log("the session has ended; " + element + " is not stored"); return false; }
      if (!this.ok(this.api.LMSSetValue(element, String(value)))) return this.failed("LMSSetValue(" + element + ")");
      return true;
    },
    commit() {
      if (!this.initialized || this.finished) return true;
      if (!this.ok(this.api.LMSCommit(""))) return this.failed("LMSCommit");
      return true;
    },
    finish() {
      if (!this.initialized || this.finished) return;
      this.set("cmi.core.session_time", sessionTime((performance.now() - startedAt) / 1000));
      // Suspended, not ended: the next visit resumes from the suspend data.
      this.set("cmi.core.exit", "suspend");
      this.commit();
      if (!this.ok(this.api.LMSFinish(""))) this.failed("LMSFinish");
      this.finished = true;
    }
  };

  // CMITimespan: HHHH:MM:SS.SS
  function sessionTime(seconds) {
    const whole = Math.max(0, seconds);
    const h = Math.floor(whole / 3600), m = Math.floor((whole % 3600) / 60), s = whole % 60;
    const pad = (n, w) => String(n).padStart(w, "0");
    return pad(h, 4) + ":" + pad(m, 2) + ":" + s.toFixed(2).padStart(5, "0");
  }

  // The LMS's own address for the certificate service: Moodle names its root in M.cfg.wwwroot;
  // otherwise the address of the window that offers the API, without its path.
  function lmsBase() {
    for (let win = window, depth = 0; win && depth < 50; depth++) {
      try { if (win.M && win.M.cfg && win.M.cfg.wwwroot) return String(win.M.cfg.wwwroot).replace(/\/+$/, ""); } catch (e) {}
      try { if (win.parent === win) break; win = win.parent; } catch (e) { break; }
    }
    return window.location.origin;
  }

  // ---- the player ------------------------------------------------------------------------------

  let player = null;
  let packageInfo = { moduleName: "" };
  const pendingCalls = [];

  function send(object, method, argument) {
    if (!player) { pendingCalls.push([object, method, argument]); return; }
    player.ccall("cueplay_page_call", null, ["string", "string", "string"], [object, method, String(argument || "")]);
  }

  window.onAppStarted = function () {
    log("the player started (" + Math.round(performance.now() - startedAt) + " ms after the page)");
    loading.style.display = "none";
    send("MoodleCommunicator", "SetURL", lmsBase());
    send("StartScreenController", "SetModuleName", packageInfo.moduleName);
  };

  window.onCallReceived = function (command, data) {
    switch (Number(command)) {
      case 2: {
        let attempt;
        try { attempt = JSON.parse(data); } catch (e) { console.error("cueplay page: an attempt that is not JSON"); return; }
        const score = Math.max(0, Math.min(100, Math.round(Number(attempt._score) || 0)));
        const mastery = Number(lms.get("cmi.student_data.mastery_score")) || PASS_SCORE;
        lms.set("cmi.core.score.min", "0");
        lms.set("cmi.core.score.max", "100");
        lms.set("cmi.core.score.raw", String(score));
        lms.set("cmi.core.lesson_status", score >= mastery ? "passed" : "failed");
        lms.commit();
        log("score " + score + " stored");
        break;
      }
      case 3:
        if (String(data).length > SUSPEND_DATA_LIMIT)
          console.error("cueplay page: the suspend data (" + String(data).length + " characters) is longer than SCORM 1.2 allows");
        lms.set("cmi.suspend_data", data);
        lms.set("cmi.core.exit", "suspend");
        lms.commit();
        log("suspend data stored");
        break;
      case 4:
        send("MoodleCommunicator", "Msg_RecSuspendData", lms.get("cmi.suspend_data"));
        break;
      case 5: {
        const name = lms.get("cmi.core.student_id") || lms.get("cmi.core.student_name");
        send("MoodleCommunicator", "Msg_RecUsername", name);
        break;
      }
      default:
        console.warn("cueplay page: unknown command " + command);
    }
  };

  // The tab hidden or shown: the player pauses and resumes; what is set is committed at once.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") {
      lms.commit();
      send("AppFocusController", "TabBlurred", "");
    } else {
      send("AppFocusController", "TabFocused", "");
    }
  });
  // pagehide is the last event a closing tab is sure to see; unload and beforeunload cover older
  // LMS frames that listen for those.
  window.addEventListener("pagehide", function () { lms.finish(); });
  window.addEventListener("beforeunload", function () { lms.finish(); });
  window.addEventListener("unload", function () { lms.finish(); });

  async function fetchBytes(name) {
    const response = await fetch(name, { credentials: "same-origin" });
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    return response.arrayBuffer();
  }

  async function start() {
    if (lms.start()) {
      if (lms.get("cmi.core.lesson_status") === "not attempted") {
        lms.set("cmi.core.lesson_status", "incomplete");
        lms.commit();
      }
      log("LMS session started for " + (lms.get("cmi.core.student_id") || "an anonymous learner"));
    } else if (!lms.api) {
      show("No learning management system was found around this page. The module plays, but your " +
           "results are kept for this visit only and are lost when the page is closed.", false);
      log("no SCORM API found; results are kept for this session only");
    } else {
      show("The learning management system did not start a session (see the browser's console). The " +
           "module plays, but your results are kept for this visit only.", true);
    }
    try {
      packageInfo = JSON.parse(new TextDecoder().decode(await fetchBytes("cueplay-package.json")));
    } catch (e) {
      console.error("cueplay page: cueplay-package.json: " + e.message);
    }
    // The font arrives as bytes, whatever type the server gives .ttf files.
    const faces = [["DejaVuSans.ttf", "normal"], ["DejaVuSans-Bold.ttf", "bold"]];
    for (const [file, weight] of faces) {
      try {
        const face = new FontFace("CueplaySans", await fetchBytes(file), { weight: weight });
        document.fonts.add(await face.load());
      } catch (e) {
        console.error("cueplay page: font " + file + ": " + e.message);
      }
    }
    const config = {
      canvas: document.getElementById("cueplay-canvas"),
      // The player logs "[info] ...", "[warning] ..." and "[error] ..." lines on its error stream.
      print: (text) => console.log(text),
      printErr: (text) => (text.startsWith("[error]") ? console.error : text.startsWith("[warning]") ? console.warn
                                                                                                     : console.log)(text),
      onPlayerFailed: (why) => show("The module cannot be shown in this browser: " + why, true),
      // Instantiated from bytes: an LMS serves .wasm with whatever type it guesses, and streaming
      // compilation insists on application/wasm.
      instantiateWasm: (imports, done) => {
        fetchBytes("cueplay.wasm")
          .then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then((result) => done(result.instance, result.module))
          .catch((e) => show("The player could not be loaded: " + e.message, true));
        return {};
      }
    };
    // Calls wait until the player's runtime is up (its main runs right after).
    config.onRuntimeInitialized = () => {
      player = config;
      while (pendingCalls.length) send.apply(null, pendingCalls.shift());
    };
    await createCueplay(config);
  }

  // For unattended runs (the browser test): a scripted learner in the desktop's script format.
  window.cueplay = {
    send: send,
    runScript: (text) => player.ccall("cueplay_run_script", "number", ["string"], [text]),
    lms: lms
  };

  start().catch((e) => show("The module could not be started: " + e.message, true));
})();
