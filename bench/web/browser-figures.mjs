// Whole-program figures of the browser build, for the issue notes (nothing here is asserted):
//   - the SCORM package's size, whole and per file;
//   - the time from the page's navigation to the start screen (the player logs "Certs enabled:"
//     when it has set the start screen's buttons up), over several fresh loads;
//   - the CPU time Chromium spends while a 720p video plays in the player (the activity screen's
//     preview over the clip) against the same clip in a plain <video> page.
//
//   node bench/web/browser-figures.mjs   (after scripts/build-web.sh and a desktop build)
// Environment: CUEPLAY (default build/cueplay), CUEPLAY_WEB_PLAYER (build-web/player),
// CUEPLAY_CONTENT_HOST (build/examples/content-host), CLIP (build/media/counter_720p_10s.mp4),
// LOADS (5), SECONDS (8).
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "../../tests/web/node_modules/playwright-core/index.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const CUEPLAY = process.env.CUEPLAY || path.join(root, "build/cueplay");
const PLAYER = process.env.CUEPLAY_WEB_PLAYER || path.join(root, "build-web/player");
const CONTENT = process.env.CUEPLAY_CONTENT_HOST || path.join(root, "build/examples/content-host");
const CLIP = process.env.CLIP || path.join(root, "build/media/counter_720p_10s.mp4");
const LOADS = Number(process.env.LOADS || 5);
const SECONDS = Number(process.env.SECONDS || 8);
const OUT = fs.mkdtempSync(path.join(os.tmpdir(), "cueplay-figures-"));
const TICKS = Number(execFileSync("getconf", ["CLK_TCK"]).toString()) || 100;

function serve(name, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(CUEPLAY, ["serve", "--port", "0", "--fresh", "--seed", path.join(root, "examples/devserver-seed.json"),
                                  "--db", path.join(OUT, name + ".sqlite"), ...args], { stdio: ["ignore", "pipe", "ignore"] });
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/listening on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on("exit", (code) => reject(new Error(`cueplay serve ended with ${code}`)));
  });
}

// CPU seconds (user + system) of a process and all its descendants, from /proc.
function treeCpuSeconds(rootPid) {
  const parents = new Map(), cpu = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / TICKS);
    } catch (e) { /* gone */ }
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = pid; p > 1; p = parents.get(p) || 0)
      if (p === rootPid) { total += seconds; break; }
  }
  return total;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const content = await serve("content", ["--content", CONTENT]);
const host = `http://127.0.0.1:${content.port}/`;
const pkg = path.join(OUT, "returnfilter-scorm.zip");
execFileSync(CUEPLAY, ["scorm", "--module", "returnfilter", "--content-host", host, "-o", pkg, "--web-build", PLAYER]);
const lms = await serve("lms", ["--package", pkg]);
const lmsBase = `http://localhost:${lms.port}/`;

console.log(`package: ${fs.statSync(pkg).size} bytes`);
for (const f of fs.readdirSync(PLAYER)) console.log(`  ${f}: ${fs.statSync(path.join(PLAYER, f)).size} bytes`);

// A browser server, so its process (and with it every renderer and GPU process) is known.
const browserServer = await chromium.launchServer({
  executablePath: process.env.CUEPLAY_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
});
const browserPid = browserServer.process().pid;
const browser = await chromium.connect(browserServer.wsEndpoint());

// Page load to start screen, each in a fresh browser context (empty cache), the package opened
// directly (no LMS page around it).
const loads = [];
for (let i = 0; i < LOADS; i++) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 780 } });
  const page = await context.newPage();
  const ready = new Promise((resolve) => page.on("console", (m) => { if (m.text().includes("Certs enabled:")) resolve(); }));
  await page.goto(lmsBase + "scorm/1/content/index.html");
  await ready;
  loads.push(await page.evaluate(() => performance.now()));
  await context.close();
}
console.log(`page load to start screen: median ${median(loads).toFixed(0)} ms (${loads.map((x) => x.toFixed(0)).join(", ")} ms)`);

// CPU while the 720p clip plays. The clip and a plain page that plays it are served by a
// content host of their own (a page the browser fetched from a real server, as the LMS's are).
const clipDir = path.join(OUT, "clip");
fs.mkdirSync(clipDir, { recursive: true });
fs.copyFileSync(CLIP, path.join(clipDir, "clip.mp4"));
fs.writeFileSync(path.join(clipDir, "plain-video.html"),
  `<!DOCTYPE html><body style="margin:0;background:#000"><video src="clip.mp4" autoplay muted loop playsinline
   style="width:1216px;height:auto"></video></body>`);
const clipServer = await serve("clip", ["--content", clipDir]);
const clipBase = `http://127.0.0.1:${clipServer.port}/`;
const clipUrl = clipBase + "clip.mp4";
async function cpuWhilePlaying(url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 780 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForTimeout(2000);  // past loading and the first frames
  const before = treeCpuSeconds(browserPid);
  const t0 = Date.now();
  await page.waitForTimeout(SECONDS * 1000);
  const cpu = treeCpuSeconds(browserPid) - before;
  const wall = (Date.now() - t0) / 1000;
  // Whether a video really played: its element's time in the page or in the player's frame.
  const played = await Promise.all(page.frames().map((f) => f.evaluate(() => {
    const v = document.querySelector("video");
    return v ? v.currentTime : -1;
  }).catch(() => -1)));
  await context.close();
  return { percent: (100 * cpu) / wall, played: Math.max(...played) };
}
const plain = await cpuWhilePlaying(clipBase + "plain-video.html");
const player = await cpuWhilePlaying(lmsBase + `scorm/1/content/index.html?scene=ActivityScene&preview-video=${encodeURIComponent(clipUrl)}`);
const idle = await cpuWhilePlaying(lmsBase + "scorm/1/content/index.html");
console.log(`CPU while the 720p clip plays (all Chromium processes, ${SECONDS} s, in % of one core): ` +
            `plain <video> ${plain.percent.toFixed(0)} % (video at ${plain.played.toFixed(1)} s), ` +
            `player ${player.percent.toFixed(0)} %; the player's start screen with no video ${idle.percent.toFixed(0)} %`);

await browser.close();
await browserServer.close();
for (const s of [content, lms, clipServer]) s.child.kill("SIGTERM");
fs.rmSync(OUT, { recursive: true, force: true });
