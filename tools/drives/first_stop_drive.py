#!/usr/bin/env python3
"""Makes assets/input/first_stop_drive.json: the city bus pulls out of the terminal bay, drives
east along Avenida Central in its kerb lane and stops at the first stop (Praça) with its front
door at the stop's sign; it opens its doors (key 1), waits while the passenger walks in and sits
down, closes them (key 2) and drives on.

Found in closed loop through the game itself, in the town as it is (traffic included), with the
path follower of turns_drive.py: the game runs headless up to the end of the timeline so far,
the follower reads the traced pose and decides the next step.

  tools/drives/first_stop_drive.py BUILD_DIR        (writes the timeline and prints the checks)
"""
import json, math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import turns_drive as td  # noqa: E402

ROOT = td.ROOT
STEP = 0.2
STOP_X = 150.0 - 4.9      # the bus centre when its front door (4.9 m ahead) is at the stop point
LANE_Z = 88.25
OPEN_AFTER = 1.0           # s standing before the doors open
CLOSE_AFTER = 9.0          # s standing before they close (the walk takes about 4 s)
DRIVE_ON = 2.5             # s after closing before pulling away
END_X = 185.0              # the drive ends once the bus is past this (the stop volume left)

def line(pts, a, b, kmh):
    n = max(2, int(abs(b[0] - a[0]) / 1.0))
    for i in range(n):
        t = i / n
        pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, kmh))

def approach_path():
    pts = []
    line(pts, (-95, 84.75), (-88, 84.75), 15)
    line(pts, (-88, 84.75), (-60, LANE_Z), 30)
    line(pts, (-60, LANE_Z), (95, LANE_Z), 48)
    line(pts, (95, LANE_Z), (128, LANE_Z), 22)
    # The follower looks about 6 m ahead for its speed: braking starts that much early.
    line(pts, (128, LANE_Z), (STOP_X + 3.5, LANE_Z), 8)
    line(pts, (STOP_X + 3.5, LANE_Z), (STOP_X + 20, LANE_Z), 0)
    return pts

def onward_path():
    pts = []
    line(pts, (STOP_X - 5, LANE_Z), (230, LANE_Z), 25)
    return pts

def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    td.SCENE = "CENA1"
    td.STEP = STEP
    steers, throttles, keys = [], [], []
    trace = "/tmp/first_stop_trace_%d.csv" % os.getpid()

    def timeline():
        tl = td.timeline_from(steers, throttles)
        tl["events"] += keys
        tl["events"].sort(key=lambda e: e["t"])
        return tl

    phase, path, progress = "approach", approach_path(), 0
    x, z, yaw, kmh = -95.0, 84.75, 90.0, 0.0
    stopped_at = None
    i = 0
    while True:
        t = 0.5 + i * STEP
        if i > 0:
            rows = td.run(build, timeline(), trace, t)
            _, x, z, yaw, kmh = rows[-1]
        if phase == "approach" and x > STOP_X - 8.0 and kmh < 0.5:
            # Standing: the hand brake on (Space) and no pedal, so the gearbox does not take
            # a held brake for a wish to reverse.
            phase, stopped_at = "standing", t
            keys.append({"t": round(t, 3), "key": "Space", "down": True})
            print(f"stopped at t {t:.1f}: ({x:.2f}, {z:.2f}) yaw {yaw:.1f}", flush=True)
            keys.append({"t": round(t + OPEN_AFTER, 3), "key": "Alpha1", "down": True})
            keys.append({"t": round(t + OPEN_AFTER + 0.1, 3), "key": "Alpha1", "down": False})
            keys.append({"t": round(t + CLOSE_AFTER, 3), "key": "Alpha2", "down": True})
            keys.append({"t": round(t + CLOSE_AFTER + 0.1, 3), "key": "Alpha2", "down": False})
        if phase == "standing" and t >= stopped_at + CLOSE_AFTER + DRIVE_ON:
            phase, path, progress = "onward", onward_path(), 0
            keys.append({"t": round(t, 3), "key": "Space", "down": False})
        if phase == "standing":
            s, th = 0.0, 0.0
        else:
            s, th, progress = td.follow(path, x, z, yaw, kmh, progress)
        steers.append(s)
        throttles.append(1.0 if th > 0.3 else (-1.0 if th < -0.5 else 0.0))
        if i % 10 == 0:
            print(f"t {t:.1f} {phase}: ({x:.1f}, {z:.1f}) yaw {yaw:.0f} {kmh:.1f} km/h", flush=True)
        i += 1
        if phase == "onward" and x > END_X:
            break
        if t > 120:
            sys.exit("the bus never reached the stop")
    out = os.path.join(ROOT, "assets/input/first_stop_drive.json")
    with open(out, "w") as f:
        f.write('{"events": [\n' + ",\n".join("  " + json.dumps(e) for e in timeline()["events"]) +
                "\n]}\n")
    print("wrote", out, "duration", round(0.5 + i * STEP, 1))

if __name__ == "__main__":
    main()
