#!/usr/bin/python3
"""Opens a page in headless Chromium, driven by the DevTools protocol over a
pipe, and prints as JSON what the page tests judge: each picture decoded,
each sound's source playable, each font loaded, the elements and links the
page holds, and every request, console error and dialog the page made.

page_check.py PAGE SCREENSHOT.png PROFILE_DIR OUTPUT.json
"""
import base64
import json
import os
import subprocess
import sys
import time

PAGE, SHOT, PROFILE, OUTPUT = sys.argv[1:5]

# What the page's own elements are judged by, inside the page; DevTools'
# evaluation is not the page's script and the page's policy does not bind it.
PROBE = r"""
(async () => {
  const images = [...document.images];
  for (const img of images) { img.loading = 'eager'; }
  await Promise.all(images.map(img => img.decode().catch(() => null)));
  const faces = [...document.fonts];
  await Promise.all(faces.map(f => f.load().catch(() => null)));
  const audios = [...document.querySelectorAll('audio')];
  const elements = {};
  let handlers = 0;
  const links = [];
  for (const e of document.querySelectorAll('*')) {
    const tag = e.tagName.toLowerCase();
    elements[tag] = (elements[tag] || 0) + 1;
    for (const a of e.attributes) {
      if (a.name.toLowerCase().startsWith('on')) handlers++;
      if (a.name === 'href' || a.name === 'src') links.push(a.value);
    }
  }
  return {
    images: images.map(i => ({src: i.getAttribute('src'), natural: i.naturalWidth,
                             width: i.width, height: i.height})),
    audios: audios.map(a => [...a.querySelectorAll('source')].map(
        s => ({src: s.getAttribute('src'), type: s.type, play: a.canPlayType(s.type)}))),
    fonts: faces.map(f => ({family: f.family, status: f.status})),
    samples: [...document.querySelectorAll('.sample')].map(p => p.style.fontFamily),
    texts: [...document.querySelectorAll('.text')].map(p => p.textContent),
    elements, handlers, links,
    text: document.body.innerText,
  };
})()
"""

to_browser_r, to_browser_w = os.pipe()
from_browser_r, from_browser_w = os.pipe()


def child_fds():
    # Copies first: the pipes may be 3 and 4 already, and close on exec.
    reads, writes = os.dup(to_browser_r), os.dup(from_browser_w)
    os.dup2(reads, 3)
    os.dup2(writes, 4)


flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--user-data-dir=" + PROFILE,
         "--remote-debugging-pipe", "--hide-scrollbars"]
if os.geteuid() == 0:
    flags.append("--no-sandbox")
browser = subprocess.Popen(["chromium"] + flags, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=open(os.path.join(PROFILE, "chromium.log"), "wb"), preexec_fn=child_fds,
                           close_fds=False)
os.close(to_browser_r)
os.close(from_browser_w)
out = os.fdopen(to_browser_w, "wb", buffering=0)
inp = os.fdopen(from_browser_r, "rb", buffering=0)

pending = b""
events = []
next_id = 0


def receive():
    global pending
    while b"\0" not in pending:
        chunk = inp.read(65536)
        if not chunk:
            raise SystemExit("chromium closed its pipe")
        pending += chunk
    message, pending = pending.split(b"\0", 1)
    return json.loads(message)


def send(method, params=None, session=None, wait=True):
    global next_id
    next_id += 1
    message = {"id": next_id, "method": method, "params": params or {}}
    if session:
        message["sessionId"] = session
    out.write(json.dumps(message).encode() + b"\0")
    if not wait:
        return None
    while True:
        reply = receive()
        if reply.get("id") == next_id:
            if "error" in reply:
                raise SystemExit(method + ": " + json.dumps(reply["error"]))
            return reply.get("result", {})
        events.append(reply)


def wait_for(method, seconds):
    end = time.time() + seconds
    seen = [e for e in events if e.get("method") == method]
    while not seen and time.time() < end:
        events.append(receive())
        seen = [e for e in events if e.get("method") == method]
    return bool(seen)


target = send("Target.createTarget", {"url": "about:blank"})["targetId"]
session = send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
for domain in ("Page", "Runtime", "Log", "Network"):
    send(domain + ".enable", session=session)
send("Emulation.setDeviceMetricsOverride",
     {"width": 1280, "height": 1000, "deviceScaleFactor": 1, "mobile": False}, session=session)
send("Page.navigate", {"url": "file://" + os.path.abspath(PAGE)}, session=session)
loaded = wait_for("Page.loadEventFired", 30)
result = send("Runtime.evaluate", {"expression": PROBE, "awaitPromise": True, "returnByValue": True},
              session=session)
probe = result.get("result", {}).get("value", {})
shot = send("Page.captureScreenshot", {"format": "png"}, session=session)
with open(SHOT, "wb") as f:
    f.write(base64.b64decode(shot["data"]))
# Whatever the page asked for while it was judged has been told by now.
send("Runtime.evaluate", {"expression": "1"}, session=session)

requests = [e["params"]["request"]["url"] for e in events if e.get("method") == "Network.requestWillBeSent"]
errors = [e["params"]["entry"]["text"] for e in events
          if e.get("method") == "Log.entryAdded" and e["params"]["entry"]["level"] == "error"]
errors += [json.dumps(e["params"]["args"]) for e in events
           if e.get("method") == "Runtime.consoleAPICalled" and e["params"]["type"] in ("error", "assert")]
errors += [e["params"]["exceptionDetails"]["text"] for e in events
           if e.get("method") == "Runtime.exceptionThrown"]
failed = [e["params"].get("errorText", "") for e in events if e.get("method") == "Network.loadingFailed"]
dialogs = [e["params"]["message"] for e in events if e.get("method") == "Page.javascriptDialogOpening"]
try:
    send("Browser.close", wait=False)
except BrokenPipeError:
    pass
try:
    browser.wait(timeout=20)
except subprocess.TimeoutExpired:
    browser.kill()
with open(OUTPUT, "w") as f:
    json.dump({"loaded": loaded, "probe": probe, "requests": requests, "errors": errors,
               "failed": failed, "dialogs": dialogs}, f)
