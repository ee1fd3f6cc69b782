#!/usr/bin/env python3
"""The shipped game's frame rate in a practice race at 640 x 480, driving.

Runs a game program (Grolvane_gl or Grolvane_glide) in a scratch copy of a
data folder, on an X display of the caller's, plays it with keys typed by
xdotool as a player would (Single player, Practice, Drive), holds the
throttle and reads the frame rate the game writes to its debug log
(GROLVANE_LOG=1) every 100 buffer swaps of the race. The race's screen is
640 x 480: the copy's option list offers 640 x 480 first, which a new
profile takes. The first line of the race (the start) is left out; the
script prints the others and their median, then ends the game.

    DISPLAY=:83 LP_NUM_THREADS=2 tools/scripts/race-fps.py \\
        build/release/Grolvane_gl build/release/data --seconds 60

To compare two builds, run both in one session on the same display, one
after the other, with the same llvmpipe settings (LP_NUM_THREADS unset for
its default threads).

A held throttle takes each run's car somewhere else, and the rate swings
along the course. For the same drive every time, record one race with
--keep-replay FILE (the race's own autosaved replay, written as the race is
left) and measure it with --replay FILE: the game plays it from Single
player, Watch a replay, and the replay bar's next view turns its camera to
the race's near chase view (--replay-camera keeps the replay's own).
"""
import argparse
import os
import queue
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

RATE = re.compile(r"Engine: ([0-9.]+) frames per second")
STEP_LIMIT = 60.0  # seconds a menu step may take
CURSOR_LIMIT = 20  # Down presses to find an item


class Game:
    def __init__(self, program, folder):
        env = dict(os.environ, GROLVANE_LOG="1")
        self.process = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, errors="replace")
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stderr:
            if os.environ.get("RACE_FPS_DEBUG"):
                sys.stderr.write("| " + line)
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)


    def wait_for(self, test, limit=STEP_LIMIT):
        """The first line from now on for which test is true; exits on time-out or end."""
        until = time.monotonic() + limit
        while True:
            left = until - time.monotonic()
            if left <= 0:
                sys.exit("race-fps: timed out waiting in the game's log")
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                sys.exit("race-fps: the game ended")
            if test(line):
                return line

    def drain(self):
        while True:
            try:
                self.lines.get_nowait()
            except queue.Empty:
                return

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def focus():
    """Focuses the game's newest window and returns its size, "WxH"."""
    found = xdotool("search", "--sync", "--name", "^Grolvane$").split()
    xdotool("windowfocus", "--sync", found[-1])
    match = re.search(r"Geometry: (\d+x\d+)", xdotool("getwindowgeometry", found[-1]))
    return match.group(1) if match else "?"


def type_key(key):
    xdotool("keydown", key)
    time.sleep(0.1)
    xdotool("keyup", key)


def take(game, screen, item):
    """Downs until the screen's cursor is on the item, then Enter. The item is
    a caption ("Practice") or a target number (126, the event's Drive)."""
    prefix = "FrontEnd: screen %d cursor on item " % screen
    wanted = '"%s"' % item if isinstance(item, str) else "(target %d)" % item
    for _ in range(CURSOR_LIMIT):
        game.drain()
        type_key("Down")
        if wanted in game.wait_for(lambda l: l.startswith(prefix)):
            type_key("Return")
            return
    sys.exit("race-fps: no item %s on screen %d" % (item, screen))


NEXT_VIEW_ITEM = 11  # the replay bar's item that turns the camera to the next view


def chase_view(game):
    """The replay bar's next view, from the replay's own camera: the race's
    near chase view."""
    for _ in range(CURSOR_LIMIT):
        game.drain()
        type_key("Right")
        time.sleep(0.3)  # a frame sees the key up before the next press: slow playbacks take 70 ms
        if game.wait_for(lambda l: l.startswith("Hud: bar item ")) == "Hud: bar item %d lit" % NEXT_VIEW_ITEM:
            type_key("Return")
            return
    sys.exit("race-fps: no next view on the replay bar")


def leave_race(game):
    """Escape, the pause menu's Leave (item 0) and its confirmation: the race
    unloads and writes its replay."""
    type_key("Escape")
    time.sleep(1.0)
    for _ in range(CURSOR_LIMIT):
        game.drain()
        type_key("Down")
        if game.wait_for(lambda l: l.startswith("Hud: item ")) == "Hud: item 0 lit":
            break
    else:
        sys.exit("race-fps: no Leave in the pause menu")
    game.drain()
    type_key("Return")
    game.wait_for(lambda l: l.startswith("Hud: question 3 open"))
    # The box's buttons light from an arrow key; Yes is the first lit.
    type_key("Down")
    game.wait_for(lambda l: l.startswith("Hud: question item"))
    type_key("Return")
    game.wait_for(lambda l: l == "CarManagger: unloaded", 60.0)


def scratch_copy(data, into):
    folder = os.path.join(into, "data")
    shutil.copytree(data, folder, symlinks=True)
    options = os.path.join(folder, "Cfg", "Options.cfg")
    with open(options, "rb") as f:
        text = f.read().decode("latin-1")
    match = re.search(r"^Resolution=([^\r\n]*)", text, re.M)
    if match is None or "640x480" not in match.group(1).split(","):
        sys.exit("race-fps: the option list offers no 640x480")
    sizes = [s for s in match.group(1).split(",") if s != "640x480"]
    text = text[:match.start(1)] + ",".join(["640x480"] + sizes) + text[match.end(1):]
    with open(options, "wb") as f:
        f.write(text.encode("latin-1"))
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", help="Grolvane_gl or Grolvane_glide")
    parser.add_argument("data", help="the generated data folder")
    parser.add_argument("--seconds", type=float, default=60.0, help="time driven (60)")
    parser.add_argument("--keep-replay", metavar="FILE", help="leave the race and keep its replay as FILE")
    parser.add_argument("--replay", metavar="FILE", help="measure this replay's playback instead of a drive")
    parser.add_argument("--replay-camera", action="store_true", help="keep the replay's own camera")
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("race-fps: needs DISPLAY")
    program = os.path.abspath(args.program)
    with tempfile.TemporaryDirectory(prefix="race-fps-") as scratch:
        folder = scratch_copy(args.data, scratch)
        if args.replay:
            saved = os.path.join(folder, "Saved")
            os.makedirs(saved, exist_ok=True)
            for name in os.listdir(saved):  # the chooser lists only the one copied in
                if name.lower().endswith(".rpl"):
                    os.remove(os.path.join(saved, name))
            shutil.copyfile(args.replay, os.path.join(saved, "REPLAY01.rpl"))
        game = Game(program, folder)
        try:
            game.wait_for(lambda l: l.startswith("FrontEnd: screen 0"))
            focus()
            take(game, 0, "Single player")
            game.wait_for(lambda l: l.startswith("FrontEnd: screen 2"))
            if args.replay:
                take(game, 2, "Watch a replay")
                game.wait_for(lambda l: l.startswith("FrontEnd: file chooser open"))
                type_key("Down")  # the list's first file: the one copied in
                game.wait_for(lambda l: l.startswith("FrontEnd: file chooser entry 0 lit"))
                type_key("Return")
                game.wait_for(lambda l: l.startswith("FrontEnd: screen 32"))
                take(game, 32, 126)  # Drive
            else:
                take(game, 2, "Practice")
                game.wait_for(lambda l: l.startswith("FrontEnd: screen 4"))
                take(game, 4, 126)  # Drive
            game.wait_for(lambda l: l == "Engine: start the game", 300.0)
            # The race's display is a window of its own.
            size = focus()
            if size != "640x480":
                sys.exit("race-fps: the race's window is %s, not 640x480" % size)
            if not args.replay:
                xdotool("keydown", "Up")
            elif not args.replay_camera:
                time.sleep(2.0)  # the playback's first frames
                chase_view(game)
            rates = []
            until = time.monotonic() + args.seconds
            while time.monotonic() < until:
                try:
                    line = game.lines.get(timeout=max(0.0, until - time.monotonic()))
                except queue.Empty:
                    break
                if line is None:
                    sys.exit("race-fps: the game ended")
                match = RATE.search(line)
                if match:
                    rates.append(float(match.group(1)))
                    print(line, flush=True)
            if not args.replay:
                xdotool("keyup", "Up")
            if args.keep_replay:
                leave_race(game)
                shutil.copyfile(os.path.join(folder, "Saved", "AUTOSAVE.rpl"), args.keep_replay)
        finally:
            game.end()
    rates = rates[1:]  # the start: the countdown and the first frames
    if not rates:
        sys.exit("race-fps: no frame rate in the log; drive longer")
    print("median %.2f frames per second over %d lines" % (statistics.median(rates), len(rates)))


if __name__ == "__main__":
    main()
