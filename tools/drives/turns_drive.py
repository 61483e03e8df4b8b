#!/usr/bin/env python3
"""Makes assets/input/city_bus_turns.json: the city bus pulls out of the terminal bay, turns
right at A2 into Rua Oeste and left at A1 into Rua das Flores, keeping to its lane.

The timeline is found by driving in closed loop through the game itself: the game runs headless
(deterministic) up to the end of the timeline so far, a path follower (pure pursuit on the lane
centres, a speed controller) reads the traced pose at that moment and says what to steer and
throttle for the next 0.1 s, and the timeline grows by that step. Output is a plain timeline
of axis values every 0.1 s; the throttle is a full press or none (the controller reads the
throttle axis as a key).

  tools/drives/turns_drive.py BUILD_DIR            (writes the timeline and prints the checks)
"""
import csv, json, math, os, subprocess, sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
STEP = 0.1       # s between timeline entries
DURATION = 48.0  # s
WHEELBASE = 6.0
MAX_STEER = 38.0

def lane_path():
    """Lane-centre polyline (x, z) with a target speed (km/h) per point."""
    pts = []
    def line(a, b, kmh, n=None):
        n = n or max(2, int(math.dist(a, b) / 1.0))
        for i in range(n):
            t = i / n
            pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, kmh))
    def arc(c, r, a0, a1, kmh):
        n = max(4, int(abs(a1 - a0) * r / 1.0))
        for i in range(n):
            a = a0 + (a1 - a0) * i / n
            pts.append((c[0] + r * math.cos(a), c[1] + r * math.sin(a), kmh))
    # Out of the bay (z = 84.75) into the kerb lane (z = 88.25), east along Avenida Central.
    line((-95, 84.75), (-88, 84.75), 12)
    line((-88, 84.75), (-68, 88.25), 18)
    line((-68, 88.25), (-15.5, 88.25), 18)
    # Right turn at A2 (0, 90) round the kerb arc centred (-15.5, 74.5), radius 12: the lane
    # centre runs 1.75 m outside the kerb; the bus keeps a little wider so that its rear wheels
    # clear the kerb.
    arc((-15.5, 74.5), 13.9, math.pi / 2, 0, 13)
    # South along Rua Oeste (x = -1.75) to A1 (0, 0).
    line((-1.6, 74.5), (-1.75, 15.5), 20)
    # Left turn at A1 round the corner centred (15.5, 15.5): the southbound lane is the outer
    # lane of the bend, radius 17.25.
    arc((15.5, 15.5), 17.25, math.pi, 1.5 * math.pi, 14)
    line((15.5, -1.75), (60, -1.75), 14)
    line((60, -1.75), (75, -1.75), 0)
    return pts

SCENE = "/tmp/turns_scene.json"

def write_scene():
    """CENA1 without its traffic: the drive is about the town's geometry (the scenario test
    switches traffic off the same way)."""
    with open(os.path.join(ROOT, "assets/scenes/CENA1.json")) as f:
        scene = json.load(f)
    scene["objects"] = [o for o in scene["objects"] if o["name"] != "Traffic"]
    with open(SCENE, "w") as f:
        json.dump(scene, f)

def run(build, timeline, trace, seconds=DURATION):
    path = "/tmp/turns_input.json"
    with open(path, "w") as f:
        json.dump(timeline, f)
    cmd = [os.path.join(build, "apps/busgame/busgame"), "--headless", "--scene", SCENE,
           "--seconds", str(seconds), "--input", path, "--trace", "CityBus,CityBus#KoVehicleController.KMh",
           "--trace-file", trace]
    subprocess.run(cmd, cwd=ROOT, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.remove(path)
    rows = []
    with open(trace) as f:
        for r in csv.DictReader(f):
            rows.append((float(r["time"]), float(r["CityBus.x"]), float(r["CityBus.z"]),
                         float(r["CityBus.yaw"]), float(r["CityBus#KoVehicleController.KMh"])))
    return rows

def follow(path, x, z, yaw, kmh, progress):
    """Pure pursuit from the rear axle: steer in -1..1 and throttle/brake in -1..1."""
    h = math.radians(yaw)
    fwd = (math.sin(h), math.cos(h))
    rx, rz = x - fwd[0] * 2.8, z - fwd[1] * 2.8  # rear axle (z = -2.8 in the bus)
    # Nearest path point ahead of the progress index.
    best, bi = 1e9, progress
    for i in range(progress, min(len(path), progress + 80)):
        d = math.hypot(path[i][0] - rx, path[i][1] - rz)
        if d < best:
            best, bi = d, i
    look = max(7.0, kmh / 3.6 * 1.3)
    target = path[-1]
    for i in range(bi, len(path)):
        if math.hypot(path[i][0] - rx, path[i][1] - rz) >= look:
            target = path[i]
            break
    dx, dz = target[0] - rx, target[1] - rz
    # Angle to the target in the bus's frame (positive = to the right).
    right = (math.cos(h), -math.sin(h))
    lateral = dx * right[0] + dz * right[1]
    ahead = dx * fwd[0] + dz * fwd[1]
    alpha = math.atan2(lateral, ahead)
    ld = math.hypot(dx, dz)
    delta = math.degrees(math.atan2(2 * WHEELBASE * math.sin(alpha), ld))
    steer = max(-1.0, min(1.0, delta / MAX_STEER))
    want = path[min(len(path) - 1, bi + 6)][2]
    err = want - kmh
    throttle = max(-1.0, min(1.0, err * 0.25)) if want > 0 else -1.0
    return steer, throttle, bi

def timeline_from(steers, throttles):
    events = []
    for i, (s, th) in enumerate(zip(steers, throttles)):
        t = round(0.5 + i * STEP, 3)
        events.append({"t": t, "axis": "Horizontal", "value": round(s, 3)})
        events.append({"t": t, "axis": "Vertical", "value": round(th, 3)})
    return {"events": events}

def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    write_scene()
    path = lane_path()
    n = int((DURATION - 1.0) / STEP)
    steers, throttles = [], []
    trace = "/tmp/turns_trace.csv"
    progress = 0
    x, z, yaw, kmh = -95.0, 84.75, 90.0, 0.0
    for i in range(n):
        t = 0.5 + i * STEP
        if i > 0:
            rows = run(build, timeline_from(steers, throttles), trace, t)
            _, x, z, yaw, kmh = rows[-1]
        s, th, progress = follow(path, x, z, yaw, kmh, progress)
        steers.append(s)
        throttles.append(1.0 if th > 0.3 else (-1.0 if th < -0.5 else 0.0))
        if i % 20 == 0:
            print(f"t {t:.1f}: ({x:.1f}, {z:.1f}) yaw {yaw:.0f} {kmh:.1f} km/h", flush=True)
    out = os.path.join(ROOT, "assets/input/city_bus_turns.json")
    with open(out, "w") as f:
        tl = timeline_from(steers, throttles)
        f.write('{"events": [\n' + ",\n".join("  " + json.dumps(e) for e in tl["events"]) +
                "\n]}\n")
    print("wrote", out)

if __name__ == "__main__":
    main()
