"""The three sounds: a wooden click, the sea on a beach (a seamless loop) and a meow.

Noise comes from sox in repeatable mode; the click's modes, the meow's voice and the
loop's crossfade are computed here; sox filters, fades and sets the level. Every file is
44.1 kHz, 16-bit mono with its peak below -1 dBFS.
"""

import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100


def _sox(*args):
    try:
        subprocess.run(["sox", *args], check=True, capture_output=True)
    except FileNotFoundError:
        raise RuntimeError("sox is not installed (Debian package sox)")
    except subprocess.CalledProcessError as e:
        raise RuntimeError("sox %s failed: %s" % (" ".join(args), e.stderr.decode(errors="replace")))


def _write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    k = 0.9 / peak
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * k * 32767))) for s in samples))


def _read(path):
    with wave.open(path, "rb") as w:
        n = w.getnframes()
        data = w.readframes(n)
    return [v / 32768 for v in struct.unpack("<%dh" % n, data)]


def _finish(raw, out, level, *effects):
    """Filter and level a raw take into the final 16-bit file, its peak at `level` dBFS."""
    _sox("-R", raw, "-r", str(RATE), "-b", "16", "-c", "1", out, *effects, "gain", "-n", str(level))


def click(out):
    """A soft wooden click of 70 ms: three damped wood modes and a tiny noise tick."""
    n = int(0.07 * RATE)
    rnd = random.Random(7)
    modes = ((1050, 0.022, 1.0), (2650, 0.010, 0.45), (460, 0.030, 0.5))
    s = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.exp(-t / d) * math.sin(2 * math.pi * f * t) for f, d, a in modes)
        if t < 0.004:
            v += 0.25 * rnd.uniform(-1, 1) * (1 - t / 0.004)
        s.append(v)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        _write(raw, s)
        # soft: it sits a few decibels under the meow
        _finish(raw, out, -6, "highpass", "120", "lowpass", "7000", "fade", "h", "0.002", "0.07", "0.02")


def ocean(out, seconds=12.0, swell=4.0, overlap=1.5):
    """Waves on a beach: a low roll and a foam hiss, both swelling every `swell` seconds.
    The take is `overlap` seconds longer than the loop; its tail is crossfaded (equal power)
    into its head, so the last sample runs on into the first without a seam."""
    total = seconds + overlap
    with tempfile.TemporaryDirectory() as tmp:
        roll, hiss, raw = (os.path.join(tmp, n) for n in ("roll.wav", "hiss.wav", "raw.wav"))
        _sox("-R", "-n", "-r", str(RATE), "-b", "16", "-c", "1", roll, "synth", str(total), "brownnoise",
             "lowpass", "700", "gain", "-n", "-6")
        _sox("-R", "-n", "-r", str(RATE), "-b", "16", "-c", "1", hiss, "synth", str(total), "pinknoise",
             "highpass", "900", "lowpass", "6000", "gain", "-n", "-6")
        a, b = _read(roll), _read(hiss)
        n = int(seconds * RATE)
        m = int(overlap * RATE)
        length = min(len(a), len(b))
        take = []
        for i in range(length):
            t = i / RATE
            phase = (t % swell) / swell
            # the wave rolls in slowly and breaks quickly into foam
            rollenv = 0.55 + 0.45 * math.sin(2 * math.pi * phase)
            foam = max(0.0, math.sin(2 * math.pi * (phase - 0.15))) ** 2
            take.append(0.8 * a[i] * rollenv + 0.55 * b[i] * (0.15 + foam))
        loop = take[:n]
        for i in range(m):
            x = i / m
            loop[i] = take[i] * math.sin(x * math.pi / 2) + take[n + i] * math.cos(x * math.pi / 2)
        _write(raw, loop)
        # quiet: it sits under the clicks
        _sox("-R", raw, "-r", str(RATE), "-b", "16", "-c", "1", out, "gain", "-n", "-9")


def meow(out, seconds=0.6):
    """A short friendly meow: a voice that rises then falls, its vowel opening from
    'mi' to 'ao', with a light vibrato."""
    n = int(seconds * RATE)
    s = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        x = t / seconds
        f0 = 560 + 300 * math.sin(math.pi * min(1.0, x / 0.7)) * (1 - 0.3 * x) - 120 * max(0.0, x - 0.6)
        f0 *= 1 + 0.015 * math.sin(2 * math.pi * 6 * t)
        phase += 2 * math.pi * f0 / RATE
        f1 = 500 + 500 * math.sin(math.pi * min(1.0, x * 1.4))
        f2 = 2200 - 900 * x
        v = 0.0
        for h in range(1, 14):
            fh = f0 * h
            if fh > 9000:
                break
            g = math.exp(-((fh - f1) / 380) ** 2) + 0.6 * math.exp(-((fh - f2) / 500) ** 2) + 0.08 / h
            v += g * math.sin(h * phase)
        env = min(1.0, t / 0.045) * min(1.0, (seconds - t) / 0.18)
        s.append(v * env)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        _write(raw, s)
        _finish(raw, out, -3, "highpass", "200", "fade", "h", "0.01", str(seconds), "0.05")
