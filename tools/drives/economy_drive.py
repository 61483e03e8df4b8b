#!/usr/bin/env python3
"""Makes assets/input/economy_drive.json: the city bus pulls out of the terminal bay and drives
east along Avenida Central in its kerb lane, through the 60 km/h speed camera at about 75 km/h,
then slower through the fuel station and the toll plaza, and stops beyond it.

Found in closed loop through the game itself, in the town as it is (traffic included), with
the path follower of turns_drive.py: the game runs headless up to the end of the timeline so
far, the follower reads the traced pose and decides the next step.

  tools/drives/economy_drive.py BUILD_DIR            (writes the timeline and prints the checks)
"""
import json, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import turns_drive as td  # noqa: E402

ROOT = td.ROOT
STEP = 0.2
DURATION = 52.0

def lane_path():
    pts = []
    def line(a, b, kmh):
        n = max(2, int(abs(b[0] - a[0]) / 1.0))
        for i in range(n):
            t = i / n
            pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, kmh))
    line((-95, 84.75), (-88, 84.75), 15)
    line((-88, 84.75), (-60, 88.25), 30)
    line((-60, 88.25), (250, 88.25), 78)   # the camera stands at x = 225
    line((250, 88.25), (560, 88.25), 55)   # fuel at x = 375, toll at x = 525 … 533
    line((560, 88.25), (620, 88.25), 0)
    return pts

def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    td.SCENE = "CENA1"
    path = lane_path()
    n = int((DURATION - 1.0) / STEP)
    steers, throttles = [], []
    trace = "/tmp/economy_trace_%d.csv" % os.getpid()
    progress = 0
    x, z, yaw, kmh = -95.0, 84.75, 90.0, 0.0
    td.STEP = STEP
    for i in range(n):
        t = 0.5 + i * STEP
        if i > 0:
            rows = td.run(build, td.timeline_from(steers, throttles), trace, t)
            _, x, z, yaw, kmh = rows[-1]
        s, th, progress = td.follow(path, x, z, yaw, kmh, progress)
        steers.append(s)
        throttles.append(1.0 if th > 0.3 else (-1.0 if th < -0.5 else 0.0))
        if i % 10 == 0:
            print(f"t {t:.1f}: ({x:.1f}, {z:.1f}) yaw {yaw:.0f} {kmh:.1f} km/h", flush=True)
    out = os.path.join(ROOT, "assets/input/economy_drive.json")
    with open(out, "w") as f:
        tl = td.timeline_from(steers, throttles)
        f.write('{"events": [\n' + ",\n".join("  " + json.dumps(e) for e in tl["events"]) +
                "\n]}\n")
    print("wrote", out)

if __name__ == "__main__":
    main()
