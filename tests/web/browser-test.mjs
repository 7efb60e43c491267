// The browser build as a learner meets it: Debian's Chromium opens the example module's SCORM
// package inside `cueplay serve`'s SCORM page (the LMS), a scripted learner plays the test run
// through the canvas, and what the LMS stored is read back through its REST functions. A second
// visit must resume from that stored state; a page without an LMS must still play and say so; an
// LMS that refuses a call must be logged with its error code.
//
// Two servers, as in a deployment: the content host (bundles, videos) on 127.0.0.1 and the LMS on
// localhost, so every content request is cross-origin and needs the host's CORS headers.
//
//   node browser-test.mjs   with CUEPLAY (the desktop binary), CUEPLAY_WEB_PLAYER (build-web/player),
//                           CUEPLAY_CONTENT_HOST (the example content host), CUEPLAY_SEED and
//                           CUEPLAY_OUT (a folder for the package, databases and screenshots)
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { decodePng, countColour, distinctColours } from "./png.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (see the head of browser-test.mjs)`);
  return v;
};
const CUEPLAY = env("CUEPLAY");
const PLAYER = env("CUEPLAY_WEB_PLAYER");
const CONTENT = env("CUEPLAY_CONTENT_HOST");
const SEED = env("CUEPLAY_SEED");
const OUT = env("CUEPLAY_OUT");
const RUN_TIMEOUT_MS = 240000;
// The Testing button wears the skin's CorrectColor; the browser build shows the built-in look.
const TESTING_GREEN = [35, 130, 74];

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) { passes++; console.log("ok: " + what); } else { failures++; console.log("FAILED: " + what); }
  return ok;
}

if (!fs.existsSync(path.join(PLAYER, "cueplay.wasm"))) {
  console.log(`FAILED: no browser build in ${PLAYER} (run: bash scripts/build-web.sh)`);
  process.exit(1);
}
fs.mkdirSync(OUT, { recursive: true });

// ---- servers ---------------------------------------------------------------------------------

const servers = [];
function serve(name, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(CUEPLAY, ["serve", "--port", "0", "--fresh", "--seed", SEED,
                                  "--db", path.join(OUT, name + ".sqlite"), ...args],
                        { stdio: ["ignore", "pipe", "pipe"] });
    servers.push(child);
    const log = fs.createWriteStream(path.join(OUT, name + ".log"));
    child.stderr.pipe(log);
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/listening on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    child.on("exit", (code) => reject(new Error(`cueplay serve (${name}) ended with ${code}: ${text}`)));
  });
}
function stopServers() {
  for (const s of servers) s.kill("SIGTERM");
}

// ---- the LMS's REST side ---------------------------------------------------------------------

async function post(base, file, fields) {
  const response = await fetch(base + file, { method: "POST", body: new URLSearchParams(fields) });
  return response.json();
}
async function storedTracks(lmsBase, scormId) {
  const token = (await post(lmsBase, "login/token.php",
                            { username: "student1", password: "change-me-student1", service: "moodle_mobile_app" })).token;
  const answer = await post(lmsBase, "webservice/rest/server.php", {
    wstoken: token, wsfunction: "mod_scorm_get_scorm_user_data", moodlewsrestformat: "json",
    scormid: String(scormId), attempt: "1" });
  const tracks = {};
  for (const sco of answer.data || [])
    for (const t of sco.userdata || []) tracks[t.element] = String(t.value);
  return tracks;
}
// The suspend data's stored text back to its record: percent-encoding, Base64, gzip, JSON.
function decodeSuspendData(text) {
  return JSON.parse(zlib.gunzipSync(Buffer.from(decodeURIComponent(text), "base64")).toString("utf8"));
}

// ---- the browser -----------------------------------------------------------------------------

const browser = await chromium.launch({
  executablePath: process.env.CUEPLAY_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
});

// A page whose console lines are kept, and waited for.
async function newPage() {
  const page = await browser.newPage({ viewport: { width: 1280, height: 780 } });
  const lines = [];
  const waiters = [];
  page.on("console", (m) => {
    const line = `[${m.type()}] ${m.text()}`;
    lines.push(line);
    fs.appendFileSync(path.join(OUT, "browser-console.log"), line + "\n");
    for (const w of [...waiters]) if (w.match(line)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(line); }
  });
  page.on("pageerror", (e) => { lines.push("[pageerror] " + e.message); console.log("page error: " + e.message); });
  page.waitForLine = (pattern, timeout = 30000, from = 0) => {
    const match = (l) => (typeof pattern === "string" ? l.includes(pattern) : pattern.test(l));
    const seen = lines.slice(from).find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { match, resolve };
      waiters.push(w);
      setTimeout(() => { if (waiters.includes(w)) reject(new Error(`no console line ${pattern} in ${timeout} ms`)); }, timeout);
    });
  };
  page.lines = lines;
  return page;
}

const playerFrame = (page) => page.frames().find((f) => f.url().includes("/content/index.html"));

async function shoot(page, name) {
  const file = path.join(OUT, name);
  await page.screenshot({ path: file });
  return decodePng(fs.readFileSync(file));
}

// Plays a script in the player and answers its screenshot steps; resolves when the script ends.
async function play(page, frame, scriptFile) {
  const from = page.lines.length;
  const shots = [];
  const onShot = async (m) => {
    const found = m.text().match(/Screenshot requested: (\S+)/);
    if (found) shots.push(shoot(page, found[1]));
  };
  page.on("console", onShot);
  const started = await frame.evaluate((text) => window.cueplay.runScript(text), fs.readFileSync(scriptFile, "utf8"));
  if (started !== 0) throw new Error(`the player did not take ${scriptFile}`);
  const end = await page.waitForLine(/Scripted learner (finished|failed)/, RUN_TIMEOUT_MS, from);
  page.off("console", onShot);
  await Promise.all(shots);
  return end;
}

const testingButtonShown = (image) => countColour(image, { x: 0, y: 0, width: image.width, height: image.height }, TESTING_GREEN) > 5000;

try {
  const contentPort = await serve("content", ["--content", CONTENT]);
  const contentHost = `http://127.0.0.1:${contentPort}/`;
  const packageFile = path.join(OUT, "returnfilter-scorm.zip");
  execFileSync(CUEPLAY, ["scorm", "--module", "returnfilter", "--content-host", contentHost, "-o", packageFile,
                         "--web-build", PLAYER], { stdio: "inherit" });
  const lmsPages = path.join(OUT, "lms-pages");
  fs.mkdirSync(lmsPages, { recursive: true });
  const lmsPort = await serve("lms", ["--package", packageFile, "--content", lmsPages]);
  const lms = `http://localhost:${lmsPort}/`;
  const index = await (await fetch(lms + "scorm/")).text();
  const scormId = Number((index.match(/href="\/scorm\/(\d+)\/"/) || [])[1]);
  // Everything works but the commit, which fails as an LMS whose database is read-only does.
  fs.writeFileSync(path.join(lmsPages, "refusing-lms.html"), `<!DOCTYPE html><script>
    let lastError = "0";
    const ok = (v) => { lastError = "0"; return v; };
    window.API = {
      LMSInitialize: () => ok("true"), LMSFinish: () => ok("true"), LMSSetValue: () => ok("true"),
      LMSGetValue: (element) => ok(element === "cmi.core.lesson_status" ? "not attempted" : ""),
      LMSCommit: () => { lastError = "101"; return "false"; }, LMSGetLastError: () => lastError,
      LMSGetErrorString: (code) => (code === "101" ? "General exception" : "No error"),
      LMSGetDiagnostic: () => "the database is read-only" };</script>
      <iframe src="/scorm/${scormId}/content/index.html" style="width:1200px;height:700px"></iframe>`);
  check(scormId > 0, "the LMS lists the uploaded package as a SCORM activity");

  const head = await fetch(contentHost + "assetbundles/bundles_data.xml", { headers: { Origin: lms.slice(0, -1) } });
  check(head.headers.get("access-control-allow-origin") === "*", "the content host lets other origins read it (CORS)");

  // First visit: log in to the LMS, open the activity, play the test run.
  const page = await newPage();
  await page.goto(lms + `scorm/${scormId}/`);
  await page.fill("#username", "student1");
  await page.fill("#password", "change-me-student1");
  await page.click("button[type=submit]");
  await page.waitForLine("Certs enabled:", 60000);
  await page.waitForTimeout(500);
  const start = await shoot(page, "start-screen.png");
  check(testingButtonShown(start), "the start screen is drawn with its Testing button");
  check(page.lines.some((l) => l.includes("LMS session started for student1")), "the page found the LMS's SCORM API and started a session");

  let frame = playerFrame(page);
  const first = await play(page, frame, path.join(here, "test-run-83.txt"));
  check(first.includes("finished"), "the scripted learner played the test run through: " + first);
  check(page.lines.some((l) => l.includes("Test attempt finished: 5 of 6 right, score 83, passed")), "the test run scored 83");
  if (fs.existsSync(path.join(OUT, "question-over-video.png"))) {
    const question = decodePng(fs.readFileSync(path.join(OUT, "question-over-video.png")));
    // The video's part of the screen: a frame of the clip has many colours, an undrawn one few.
    check(distinctColours(question, { x: 40, y: 200, width: 840, height: 380 }) > 40,
          "a question is drawn over a playing video frame");
  } else {
    check(false, "the question over the video was photographed");
  }
  let tracks = await storedTracks(lms, scormId);
  check(tracks["cmi.core.score.raw"] === "83", `the LMS stored the score (cmi.core.score.raw ${tracks["cmi.core.score.raw"]})`);
  check(tracks["cmi.core.lesson_status"] === "passed", `the LMS stored the status (${tracks["cmi.core.lesson_status"]})`);
  let state = tracks["cmi.suspend_data"] ? decodeSuspendData(tracks["cmi.suspend_data"]) : {};
  check(state.NumAttempts === 1 && state.BestAttempt && state.BestAttempt._score === 83 && state.Progress === 3,
        "the LMS stored the suspend data: " + JSON.stringify(state));

  // Second visit: the LMS hands back the suspend data; a second attempt counts on from it.
  const reloadFrom = page.lines.length;
  await page.reload();
  await page.waitForLine("Got suspend data.", 60000, reloadFrom);
  await page.waitForLine("Certs enabled:", 60000, reloadFrom);
  frame = playerFrame(page);
  const second = await play(page, frame, path.join(here, "test-run-100.txt"));
  check(second.includes("finished"), "the second visit's test run played through: " + second);
  tracks = await storedTracks(lms, scormId);
  state = tracks["cmi.suspend_data"] ? decodeSuspendData(tracks["cmi.suspend_data"]) : {};
  check(state.NumAttempts === 2 && state.LastAttempt && state.LastAttempt._score === 100 && state.BestAttempt._score === 100,
        "the second visit resumed from the stored state (2 attempts, best 100): " + JSON.stringify(state));
  check(tracks["cmi.core.score.raw"] === "100", "the better score replaced the first");
  await page.close();

  // No LMS around the page: the module plays, and the learner is told results are not kept.
  const alone = await newPage();
  await alone.goto(lms + `scorm/${scormId}/content/index.html`);
  await alone.waitForLine("Certs enabled:", 60000);
  await alone.waitForTimeout(500);
  const notice = await alone.textContent("#cueplay-notice");
  check(/No learning management system/.test(notice) && (await alone.isVisible("#cueplay-notice")),
        "without an LMS the page says results are kept for this visit only");
  check(testingButtonShown(await shoot(alone, "no-lms.png")), "without an LMS the module still opens at its start screen");
  await alone.close();

  // An LMS that refuses to commit: the page logs the call with the LMS's error code. (The page
  // comes from the LMS's server, as a real LMS's does: Chromium lets no page of unknown origin
  // frame a loopback site.)
  const refusing = await newPage();
  await refusing.goto(lms + "refusing-lms.html");
  const refused = await refusing.waitForLine(/LMSCommit failed with LMS error 101/, 60000);
  check(/General exception/.test(refused), "a refused LMS call is logged with its error code: " + refused);
  await refusing.close();
} catch (e) {
  check(false, "the browser test ran to its end: " + (e && e.stack ? e.stack : e));
} finally {
  await browser.close();
  stopServers();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
