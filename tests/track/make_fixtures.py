#!/usr/bin/env python3
"""Writes the small synthetic recordings under tests/track/fixtures, each showing one trap of real
GPS logs. The tests read the files as committed; run this script only to change them:

    python3 tests/track/make_fixtures.py

Every recording is simulated from phases of motion (aircraft, freefall, canopy, ground) with a
little seeded noise, so the moments the tests expect are the phase boundaries written below.
"""

import math
import os
import random
from datetime import datetime, timedelta, timezone

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "fixtures")
G = 9.81


class Sim:
    """Integrates vertical and horizontal speed over phases and samples them as fixes."""

    def __init__(self, start, h0, rate=1.0, seed=1, lat=50.0, lon=10.0, heading=90.0):
        self.t = 0.0
        self.start = start
        self.h = h0
        self.vz = 0.0  # down positive
        self.vh = 0.0
        self.rate = rate
        self.rng = random.Random(seed)
        self.lat, self.lon, self.heading = lat, lon, heading
        self.fixes = []
        self.next_fix = 0.0
        self.marks = {}

    def _step(self, dt):
        self.h -= self.vz * dt
        d = self.vh * dt
        self.lat += d * math.cos(math.radians(self.heading)) / 111195.0
        self.lon += d * math.sin(math.radians(self.heading)) / (111195.0 * math.cos(math.radians(self.lat)))
        self.t += dt
        while self.t >= self.next_fix - 1e-9:
            self._fix()
            self.next_fix += 1.0 / self.rate

    def _fix(self):
        n = self.rng.gauss
        vz = self.vz + n(0, 0.15)
        vh = max(0.0, self.vh + n(0, 0.15))
        self.fixes.append(dict(
            t=self.next_fix, h=self.h + n(0, 0.6), vz=vz,
            vn=vh * math.cos(math.radians(self.heading)), ve=vh * math.sin(math.radians(self.heading)),
            lat=self.lat, lon=self.lon))

    def hold(self, seconds, vz, vh, tau=2.0):
        """Speeds approach the targets with time constant tau."""
        dt = 0.05
        for _ in range(int(round(seconds / dt))):
            k = 1.0 - math.exp(-dt / tau)
            self.vz += (vz - self.vz) * k
            self.vh += (vh - self.vh) * k
            self._step(dt)

    def freefall(self, seconds, terminal, vh=5.0, tau_h=4.0):
        """From the exit: gravity against drag up to terminal speed."""
        dt = 0.05
        for _ in range(int(round(seconds / dt))):
            self.vz += G * (1.0 - (self.vz * abs(self.vz)) / terminal ** 2) * dt
            self.vh += (vh - self.vh) * (1.0 - math.exp(-dt / tau_h))
            self._step(dt)

    def mark(self, name):
        self.marks[name] = self.t

    def turn(self, degrees):
        self.heading = (self.heading + degrees) % 360.0

    def gap(self, seconds, vz, vh):
        """Flies on without writing fixes, as a logger that lost the sky."""
        keep = self.fixes
        self.fixes = []
        self.hold(seconds, vz, vh)
        self.fixes = keep

    def time_text(self, t, digits=2):
        moment = self.start + timedelta(seconds=t)
        text = moment.strftime("%Y-%m-%dT%H:%M:%S")
        frac = f"{moment.microsecond / 1e6:.{digits}f}"[1:]
        return text + frac + "Z"


FS1_HEADER = "time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,gpsFix,numSV"
FS1_UNITS = ",(deg),(deg),(m),(m/s),(m/s),(m/s),(m),(m),(m/s),,"


def fs1_row(sim, f, fix=3):
    return (f"{sim.time_text(f['t'])},{f['lat']:.7f},{f['lon']:.7f},{f['h']:.3f},{f['vn']:.2f},{f['ve']:.2f},"
            f"{f['vz']:.2f},4.512,6.203,0.55,{fix},9")


def write(name, lines):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    return path


def write_fs1(name, sim, rows=None):
    lines = [FS1_HEADER, FS1_UNITS] + (rows if rows is not None else [fs1_row(sim, f) for f in sim.fixes])
    write(name, lines)
    report(name, sim)


def write_fs2(name, sim, session):
    lines = ["$FLYS,1", "$VAR,FIRMWARE_VER,v2023.09.22", "$VAR,DEVICE_ID,0046003a4b34500b20393636",
             f"$VAR,SESSION_ID,{session}",
             "$COL,BARO,time,pressure,temperature",
             "$COL,GNSS,time,lat,lon,hMSL,velN,velE,velD,hAcc,vAcc,sAcc,numSV",
             "$UNIT,BARO,s,Pa,deg C",
             "$UNIT,GNSS,,deg,deg,m,m/s,m/s,m/s,m,m,m/s,",
             "$DATA"]
    for i, f in enumerate(sim.fixes):
        if i % 5 == 0:
            lines.append(f"$BARO,{f['t']:.3f},{101325 - f['h'] * 11.5:.2f},21.50")
        lines.append(f"$GNSS,{sim.time_text(f['t'], 3)},{f['lat']:.7f},{f['lon']:.7f},{f['h']:.3f},{f['vn']:.2f},"
                     f"{f['ve']:.2f},{f['vz']:.2f},3.210,4.118,0.31,14")
    write(name, lines)
    report(name, sim)


def report(name, sim):
    marks = ", ".join(f"{k} {v:.1f}" for k, v in sim.marks.items())
    print(f"{name}: {len(sim.fixes)} fixes; {marks}")


def day(y, m, d, hh, mm, ss=0):
    return datetime(y, m, d, hh, mm, ss, tzinfo=timezone.utc)


def open_canopy(sim, rate, vh, tau=1.2):
    """The opening: the canopy is open once the descent is down to its speed."""
    sim.hold(2.0, rate, vh, tau=tau)
    sim.mark("deployment")
    sim.hold(2.0, rate, vh, tau=tau)


def land(sim, rate, vh, flare=(1.0, 3.0), above=15.0, stand=40.0, stand_vh=0.5):
    """Canopy flight down to the ground, the flare, the touchdown and standing on the spot."""
    sim.hold(max(0.0, (sim.h - sim.ground - above) / rate), rate, vh)
    sim.hold(3.0, flare[0], flare[1], tau=0.8)
    sim.mark("landing")
    sim.vz = 0.0
    sim.hold(stand, 0.0, stand_vh, tau=0.5)


def skydive(sim, exit_after, ff=45.0, canopy_rate=5.5, canopy_vh=9.0, ground=40.0):
    """Aircraft at jump run, exit, freefall, opening, canopy to the ground, standing."""
    sim.hold(exit_after, -0.3, 38.0)
    sim.mark("exit")
    sim.freefall(ff, 55.0)
    open_canopy(sim, canopy_rate, canopy_vh)
    land(sim, canopy_rate, canopy_vh, stand=ground)


def main():
    os.makedirs(OUT, exist_ok=True)

    # The aircraft climbs, tops out, sinks and climbs once more before the exit: the apex of the
    # first climb is no exit.
    s = Sim(day(2024, 6, 15, 10, 0), 3200.0, seed=2)
    s.ground = 120.0
    s.hold(40, -6.0, 45.0)
    s.hold(15, 0.0, 45.0)
    s.hold(25, 4.0, 50.0)
    s.hold(60, -7.0, 42.0)
    skydive(s, 12)
    write_fs1("climb-after-apex.csv", s)

    # On jump run the aircraft sinks at 3 m/s for 40 s before the exit.
    s = Sim(day(2024, 6, 15, 11, 0), 4000.0, seed=3)
    s.ground = 120.0
    s.hold(40, -5.0, 40.0)
    s.hold(40, 3.0, 38.0)
    s.mark("exit")
    s.freefall(45.0, 55.0)
    open_canopy(s, 5.5, 9.0)
    land(s, 5.5, 9.0)
    write_fs1("jump-run-descent.csv", s)

    # The recording starts in an aircraft descending at 8 m/s (a go-around), which then climbs.
    s = Sim(day(2024, 6, 16, 9, 30), 3600.0, seed=4)
    s.ground = 300.0
    s.vz = 8.0
    s.hold(50, 8.0, 55.0, tau=0.5)
    s.hold(70, -6.0, 42.0)
    skydive(s, 15)
    write_fs1("descent-at-start.csv", s)

    # The logger loses the sky for 90 s of the climb.
    s = Sim(day(2024, 6, 16, 14, 0), 2500.0, seed=5)
    s.ground = 150.0
    s.hold(30, -6.0, 45.0)
    s.gap(90, -6.0, 45.0)
    s.hold(40, -6.0, 45.0)
    skydive(s, 10)
    write_fs1("climb-gap.csv", s)

    # A brief early descent: the aircraft drops 4 s at 9 m/s in turbulence, well before the exit.
    s = Sim(day(2024, 6, 17, 12, 0), 3000.0, seed=6)
    s.ground = 100.0
    s.hold(30, -6.0, 45.0)
    s.hold(4, 9.0, 45.0, tau=0.4)
    s.hold(50, -6.0, 45.0)
    skydive(s, 12)
    write_fs1("early-descent.csv", s)

    # A swoop: a hard turn at 300 m dives the canopy at 22 m/s for six seconds.
    s = Sim(day(2024, 6, 18, 15, 0), 4000.0, seed=7)
    s.ground = 100.0
    s.hold(30, -0.3, 38.0)
    s.mark("exit")
    s.freefall(45.0, 55.0)
    open_canopy(s, 6.0, 12.0)
    s.hold((s.h - s.ground - 330.0) / 6.0, 6.0, 12.0)
    s.hold(6.0, 22.0, 25.0, tau=1.0)
    land(s, 6.0, 12.0, flare=(0.8, 4.0))
    write_fs1("canopy-swoop.csv", s)

    # A spiral right after the opening: 15 s at 14 m/s before the canopy flies straight.
    s = Sim(day(2024, 6, 18, 16, 30), 4000.0, seed=20)
    s.ground = 100.0
    s.hold(30, -0.3, 38.0)
    s.mark("exit")
    s.freefall(45.0, 55.0)
    open_canopy(s, 14.0, 15.0)
    s.hold(13.0, 14.0, 15.0)
    land(s, 5.0, 9.0)
    write_fs1("spiral-after-opening.csv", s)

    # A wingsuit: barely 15 m/s down but 45 m/s over the ground, a flare halfway, and a fast
    # canopy (25 m/s over the ground with the wind behind it).
    s = Sim(day(2024, 6, 19, 16, 0), 4000.0, seed=8)
    s.ground = 200.0
    s.hold(30, -0.3, 40.0)
    s.mark("exit")
    s.freefall(6.0, 45.0, vh=35.0)
    s.hold(50, 15.0, 48.0, tau=4.0)
    s.hold(6, -5.0, 40.0, tau=1.5)
    s.hold(60, 15.0, 48.0, tau=3.0)
    open_canopy(s, 5.0, 25.0)
    land(s, 5.0, 25.0)
    write_fs1("wingsuit-fast-canopy.csv", s)

    # Into a strong headwind the canopy hardly moves over the ground while it still sinks 4.5 m/s.
    s = Sim(day(2024, 6, 20, 13, 0), 3500.0, seed=9)
    s.ground = 100.0
    s.hold(30, -0.3, 38.0)
    s.mark("exit")
    s.freefall(40.0, 55.0)
    open_canopy(s, 4.5, 0.8)
    land(s, 4.5, 0.5, flare=(0.8, 0.5), above=12.0, stand_vh=0.4)
    write_fs1("headwind-canopy.csv", s)

    # Far longer than the jump: twenty minutes on the ground before boarding and after landing.
    s = Sim(day(2024, 6, 21, 8, 0), 150.0, seed=10)
    s.ground = 150.0
    s.hold(600, 0.0, 0.8)
    s.hold(500, -6.5, 42.0)
    skydive(s, 10, ground=600.0)
    write_fs1("long-recording.csv", s)

    # Hop-and-pops from a Cessna climbing to 1,200 m: four seconds of freefall, and a clear and pull
    # of three.
    for start, h0, delay, seed, name in ((day(2024, 6, 22, 17, 0), 1300.0, 4.0, 11, "hop-and-pop.csv"),
                                         (day(2024, 6, 22, 18, 0), 1200.0, 3.0, 21, "hop-and-pop-short.csv")):
        s = Sim(start, h0, seed=seed)
        s.ground = 100.0
        s.hold(40, -4.0, 40.0)
        s.mark("exit")
        s.freefall(delay, 55.0, vh=30.0, tau_h=3.0)
        open_canopy(s, 5.5, 9.0, tau=1.0)
        land(s, 5.5, 9.0)
        write_fs1(name, s)

    # A BASE jump: standing on the exit point, three seconds of freefall, a short canopy ride.
    s = Sim(day(2024, 7, 2, 6, 30), 900.0, rate=5.0, seed=12)
    s.ground = 400.0
    s.hold(60, 0.0, 0.3, tau=0.5)
    s.mark("exit")
    s.freefall(3.0, 50.0, vh=3.0)
    open_canopy(s, 6.0, 8.0, tau=0.8)
    land(s, 6.0, 8.0, flare=(0.8, 2.0), above=12.0, stand_vh=0.4)
    write_fs1("base.csv", s)

    # Switched on at the packing mat and carried around: no jump.
    s = Sim(day(2024, 7, 3, 9, 0), 250.0, seed=13)
    s.ground = 250.0
    for _ in range(6):
        s.hold(30, 0.0, 0.2)
        s.hold(20, 0.0, 1.4)
    write_fs1("warm-up.csv", s)

    # A ride down: the aircraft climbs, and then descends at 7 m/s and lands with the jumper on board.
    s = Sim(day(2024, 7, 4, 11, 0), 200.0, seed=14)
    s.ground = 200.0
    s.hold(20, 0.0, 20.0)
    s.hold(300, -6.0, 42.0)
    s.hold(240, 7.0, 50.0)
    s.hold(25, 3.5, 36.0)
    s.vz = 0.0
    s.hold(60, 0.0, 8.0, tau=12.0)
    s.hold(40, 0.0, 0.0, tau=3.0)
    write_fs1("ride-down.csv", s)

    # A memory card: FlySight 1 and FlySight 2 side by side, with files that are no recordings.
    s = Sim(day(2024, 8, 10, 12, 5, 7), 3800.0, seed=15)
    s.ground = 100.0
    s.hold(20, -4.0, 40.0)
    skydive(s, 8)
    write_fs1("card/24-08-10/12-05-07.CSV", s)
    s = Sim(day(2024, 8, 10, 14, 30, 2), 4000.0, rate=5.0, seed=16)
    s.ground = 100.0
    s.hold(20, -4.0, 40.0)
    skydive(s, 8, ff=50.0)
    write_fs2("card/24-08-10/14-30-02/TRACK.CSV", s, "8a61f8666b441b94a67fb901")
    write("card/CONFIG.TXT", ["; FlySight configuration", "Model: 6", "Rate: 200"])
    write("card/24-08-10/14-30-02/SENSOR.CSV", ["$FLYS,1", "$COL,BARO,time,pressure,temperature", "$DATA",
                                                "$BARO,0.000,101325.00,21.50"])

    # Every kind of bad row in a recording whose jump is still found.
    s = Sim(day(2024, 8, 11, 10, 0), 3000.0, seed=17)
    s.ground = 100.0
    s.hold(20, -4.0, 40.0)
    skydive(s, 8, ff=35.0)
    rows = [fs1_row(s, f) for f in s.fixes]
    bad = [
        rows[5].replace(rows[5].split(",")[3], "20.-002"),  # a malformed fraction
        ",".join(rows[6].split(",")[:5]),  # cut short
        rows[7].rsplit(",", 2)[0] + ",2,5",  # a 2D fix
        rows[8].replace(rows[8].split(",")[0], "2024-08-11T10:00:xx.00Z"),  # a broken time
        rows[9].replace(rows[9].split(",")[4], "nan"),  # not a number
        rows[10].replace(rows[10].split(",")[1], "123.0000000"),  # a latitude beyond the pole
    ]
    for i, b in zip(range(5, 11), bad):
        rows[i] = b
    rows.insert(40, "")  # an empty line is no row
    write_fs1("malformed-rows.csv", s, rows)

    # Times that go backwards: a receiver that repeats or jumps back skips those rows.
    s = Sim(day(2024, 8, 12, 10, 0), 3000.0, seed=18)
    s.ground = 100.0
    s.hold(20, -4.0, 40.0)
    skydive(s, 8, ff=35.0)
    rows = [fs1_row(s, f) for f in s.fixes]
    rows.insert(30, rows[20])  # back by ten seconds
    rows.insert(31, rows[31])  # the same time again
    write_fs1("times-backwards.csv", s, rows)

    # No usable row at all: every fix is 2D.
    s = Sim(day(2024, 8, 13, 10, 0), 300.0, seed=19)
    s.hold(30, 0.0, 0.5)
    write_fs1("no-usable-rows.csv", s, [fs1_row(s, f, fix=2) for f in s.fixes])

    # A logger left on for two loads: a jump, the ground, the climb again and a second jump.
    s = Sim(day(2024, 8, 14, 9, 0), 3500.0, seed=22)
    s.ground = 100.0
    s.hold(20, -4.0, 40.0)
    skydive(s, 8)
    s.marks = {f"{name} 1": t for name, t in s.marks.items()}
    s.hold(120, 0.0, 0.5)
    s.hold(400, -6.0, 42.0)
    s.hold(10, -0.3, 40.0)
    s.mark("exit 2")
    s.freefall(30.0, 55.0)
    s.mark("deployment 2")
    open_canopy(s, 5.5, 9.0)
    land(s, 5.5, 9.0)
    write_fs1("two-loads.csv", s)

    # The logger loses the sky in the aircraft and finds it again in freefall: the exit lies in the gap.
    s = Sim(day(2024, 8, 15, 9, 0), 2500.0, seed=23)
    s.ground = 100.0
    s.hold(30, -6.0, 45.0)
    keep, s.fixes = s.fixes, []
    s.hold(240, -6.0, 45.0)
    s.hold(10, -0.3, 40.0)
    s.mark("exit")
    s.freefall(8.0, 55.0)
    s.fixes = keep
    s.mark("fixes again")
    s.freefall(30.0, 55.0)
    open_canopy(s, 5.5, 9.0)
    land(s, 5.5, 9.0)
    write_fs1("gap-into-freefall.csv", s)

    # On jump run the aircraft sinks at 7 m/s for 30 s and keeps 50 m/s over the ground.
    s = Sim(day(2024, 8, 16, 9, 0), 3600.0, seed=24)
    s.ground = 100.0
    s.hold(40, -5.0, 45.0)
    s.hold(30, 7.0, 50.0)
    s.mark("exit")
    s.freefall(45.0, 55.0, vh=5.0)
    open_canopy(s, 5.5, 9.0)
    land(s, 5.5, 9.0)
    write_fs1("sinking-jump-run.csv", s)

    # The recording starts in an aircraft diving at 24 m/s; the exit follows twelve seconds later.
    s = Sim(day(2024, 8, 17, 9, 0), 4200.0, seed=25)
    s.ground = 100.0
    s.vz, s.vh = 24.0, 55.0
    s.hold(12, 24.0, 55.0, tau=0.5)
    s.mark("exit")
    s.freefall(45.0, 55.0, vh=5.0)
    open_canopy(s, 5.5, 9.0)
    land(s, 5.5, 9.0)
    write_fs1("dive-at-start.csv", s)

    # A picture renamed to .CSV.
    with open(os.path.join(OUT, "binary.csv"), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x10\x00\x00\x00\x10\x08\x06\x00\x00\x00" + bytes(range(256)))


if __name__ == "__main__":
    main()
