#!/usr/bin/env python3
"""Sound effects and music loops for Orbit Cat, synthesised with numpy.

Writes into assets/audio/, as Ogg Vorbis (Debian's oggenc, vorbis-tools):
  hit.ogg, point.ogg, shoot.ogg, arrive.ogg, explosion.ogg
      mono 44.1 kHz, peak normalised to -1 dBFS.
  music_menu.ogg   calm loop: 8 bars at 75 BPM (25.6 s), pads, bell arpeggio,
                   soft bass, a slow melody, long reverb.
  music_game.ogg   upbeat loop: 16 bars at 126 BPM (30.48 s), drums, pulse
                   bass, square arpeggio, lead with echo, short room.
      stereo 22.05 kHz, peak -1 dBFS.

The music loops are seamless by construction: every note tail, echo and the
reverb wrap around the end of the loop buffer (circular mixing and circular
FFT convolution), so sample N-1 runs straight into sample 0. The Ogg stream
keeps the exact sample count (its last granule position trims the padding),
so the decoded loop joins as the mix does; tests/game/scenes checks the join.

Deterministic: all noise comes from fixed seeds, and each file's Ogg stream
serial number is fixed, so the same packages give byte-identical files.
"""

import math
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artlib import assets_dir  # noqa: E402

OUT = os.path.join(assets_dir(), "audio")
FX_SR = 44100
MUSIC_SR = 22050
PEAK_DB = -1.0
# oggenc quality (-1..10), the lowest that keeps each kind below full scale after decoding:
# the music at about 60 kbit/s (lower ones clip its peaks); the short, saturated effects clip a
# few samples below 8 and cost only a few kilobytes more at it.
MUSIC_QUALITY = 3
FX_QUALITY = 8


# ----------------------------------------------------------------- basics

def write_ogg(path, data, sr, quality):
    """Normalise to PEAK_DB and encode as Ogg Vorbis (mono (N,) or stereo (N, 2))."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, data, sr)
        serial = zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", path, wav], check=True)


def write_wav(path, data, sr):
    """Normalise to PEAK_DB and write 16-bit PCM (mono (N,) or stereo (N, 2))."""
    data = np.asarray(data, np.float64)
    peak = np.max(np.abs(data))
    if peak > 0:
        data = data / peak * (10 ** (PEAK_DB / 20))
    pcm = np.round(data * 32767).astype("<i2")
    ch = 1 if data.ndim == 1 else data.shape[1]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())


def ns(seconds, sr):
    """Sample count for a duration; every buffer length goes through here."""
    return int(seconds * sr + 1e-6)


def midi_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12)


NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
        "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def n(name):
    """'A4' -> MIDI number."""
    return 12 * (int(name[-1]) + 1) + NOTE[name[:-1]]


_tables = {}


def wavetable(kind, f, sr, size=2048):
    """Band-limited single cycle (saw, square, pulse25, pulse12, tri) for fundamental f."""
    nh = max(1, min(size // 2 - 1, int(sr / 2 / max(f, 1.0) * 0.95)))
    key = (kind, nh)
    if key in _tables:
        return _tables[key]
    k = np.arange(1, nh + 1)
    spectrum = np.zeros(size // 2 + 1, np.complex128)
    if kind == "saw":
        amp = 1.0 / k
        spectrum[1:nh + 1] = -1j * amp
    elif kind == "square":
        amp = np.where(k % 2 == 1, 1.0 / k, 0.0)
        spectrum[1:nh + 1] = -1j * amp
    elif kind.startswith("pulse"):
        duty = 0.25 if kind == "pulse25" else 0.125
        amp = np.sin(np.pi * k * duty) / k
        spectrum[1:nh + 1] = amp * np.exp(-1j * np.pi * k * duty)
    elif kind == "tri":
        amp = np.where(k % 2 == 1, 1.0 / (k * k), 0.0) * np.where((k // 2) % 2 == 0, 1, -1)
        spectrum[1:nh + 1] = -1j * amp
    else:
        raise ValueError(kind)
    tab = np.fft.irfft(spectrum, size)
    tab /= np.max(np.abs(tab))
    _tables[key] = tab
    return tab


def osc(kind, freq, dur, sr, phase=0.0, vib=None):
    """Oscillator; freq may be a scalar or an array of per-sample Hz."""
    N = ns(dur, sr)
    f = np.broadcast_to(np.asarray(freq, np.float64), (N,)) if np.ndim(freq) == 0 else np.asarray(freq)[:N]
    if vib is not None:
        f = f * vib[:N]
    ph = phase + np.cumsum(f) / sr
    if kind == "sine":
        return np.sin(2 * np.pi * ph)
    tab = wavetable(kind, float(np.mean(f)), sr)
    size = len(tab)
    x = (ph % 1.0) * size
    i0 = x.astype(np.int64)
    fr = x - i0
    return tab[i0 % size] * (1 - fr) + tab[(i0 + 1) % size] * fr


def env_adsr(N, sr, a, d, s, r, hold):
    """Attack/decay/sustain for `hold` seconds, then release; length N samples."""
    t = np.arange(N) / sr
    e = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    rel = np.clip((t - hold) / max(r, 1e-6), 0, None)
    e = np.where(t > hold, e * np.exp(-rel * 5.0), e)
    return e


def env_perc(N, sr, a, decay):
    t = np.arange(N) / sr
    return np.minimum(t / max(a, 1e-6), 1.0) * np.exp(-t / decay)


def fft_filter(x, sr, lo=None, hi=None, order=2, circular=False):
    """Zero-phase-ish Butterworth-shaped band filter applied in the frequency domain."""
    x = np.asarray(x, np.float64)
    N = len(x)
    pad = 0 if circular else min(N, int(0.2 * sr))
    X = np.fft.rfft(np.concatenate([x, np.zeros(pad)]) if pad else x)
    f = np.fft.rfftfreq(N + pad, 1 / sr)
    g = np.ones_like(f)
    if hi is not None:
        g *= 1 / np.sqrt(1 + (f / hi) ** (2 * order))
    if lo is not None:
        g *= 1 / np.sqrt(1 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
    y = np.fft.irfft(X * g, N + pad)
    return y[:N] if not circular else y


def stft_filter(x, sr, gain_fn, win=1024):
    """Time-varying filter: gain_fn(t_seconds, freqs) -> gains, applied frame by frame."""
    hop = win // 4
    w = np.hanning(win)
    pad = np.concatenate([np.zeros(win), x, np.zeros(win)])
    out = np.zeros_like(pad)
    norm = np.zeros_like(pad)
    freqs = np.fft.rfftfreq(win, 1 / sr)
    for start in range(0, len(pad) - win, hop):
        seg = pad[start:start + win] * w
        t = (start + win / 2 - win) / sr
        Y = np.fft.rfft(seg) * gain_fn(max(t, 0.0), freqs)
        out[start:start + win] += np.fft.irfft(Y, win) * w
        norm[start:start + win] += w * w
    out = out / np.maximum(norm, 1e-6)
    return out[win:win + len(x)]


def noise(N, seed):
    return np.random.default_rng(seed).uniform(-1, 1, N)


# ----------------------------------------------------------------- sound effects

def sfx_point():
    sr = FX_SR
    dur = 0.45
    N = ns(dur, sr)
    out = np.zeros(N)
    for start, note, length, vol in ((0.0, n("B5"), 0.075, 0.55), (0.07, n("E6"), 0.38, 0.7)):
        s0 = int(start * sr)
        L = ns(length, sr)
        f = midi_hz(note)
        tone = 0.6 * osc("square", f, length, sr) + 0.4 * osc("sine", f * 2, length, sr)
        e = env_perc(L, sr, 0.002, length * 0.35)
        out[s0:s0 + L] += tone * e * vol
    # shimmer on top
    L = ns(0.4, sr)
    s0 = int(0.07 * sr)
    shimmer = osc("sine", midi_hz(n("E7")), 0.4, sr) * env_perc(L, sr, 0.003, 0.12)
    shimmer *= 1 + 0.5 * np.sin(2 * np.pi * 28 * np.arange(L) / sr)
    out[s0:s0 + L] += shimmer[: N - s0] * 0.25
    out = fft_filter(out, sr, lo=300)
    out[-200:] *= np.linspace(1, 0, 200)
    return out


def sfx_hit():
    sr = FX_SR
    dur = 0.5
    N = ns(dur, sr)
    t = np.arange(N) / sr
    f = 60 + 160 * np.exp(-t / 0.04)
    thud = np.sin(2 * np.pi * np.cumsum(f) / sr) * env_perc(N, sr, 0.001, 0.06)
    crunch = fft_filter(noise(N, 11), sr, lo=300, hi=3500) * env_perc(N, sr, 0.001, 0.06)
    # cartoon "bonk": a falling square blip
    fb = 520 * np.exp(-t / 0.12) + 160
    bonk = osc("square", fb, dur, sr) * env_perc(N, sr, 0.002, 0.07)
    bonk = fft_filter(bonk, sr, hi=2200)
    out = 0.9 * thud + 0.7 * crunch + 0.55 * bonk
    out = np.tanh(out * 1.5)
    out[-300:] *= np.linspace(1, 0, 300)
    return out


def sfx_shoot():
    sr = FX_SR
    dur = 0.55
    N = ns(dur, sr)
    t = np.arange(N) / sr
    nz = noise(N, 21)

    def gain(tt, fr):
        centre = 500 * (7.0 ** min(tt / 0.35, 1.0))
        width = 0.9
        return np.exp(-(np.log2(np.maximum(fr, 20) / centre) / width) ** 2)
    whoosh = stft_filter(nz, sr, gain, 1024)
    amp = np.minimum(t / 0.04, 1.0) * np.exp(-np.maximum(t - 0.08, 0) / 0.16)
    whoosh *= amp
    f = 220 + 700 * (1 - np.exp(-t / 0.1))
    fwip = osc("tri", f, dur, sr) * env_perc(N, sr, 0.005, 0.09)
    out = whoosh * 1.2 + fwip * 0.35
    out[-300:] *= np.linspace(1, 0, 300)
    return out


def bell(f, dur, sr, decay, index=1.8, ratio=3.5):
    N = ns(dur, sr)
    t = np.arange(N) / sr
    mod = np.sin(2 * np.pi * f * ratio * t) * index * np.exp(-t / (decay * 0.4))
    return np.sin(2 * np.pi * f * t + mod) * env_perc(N, sr, 0.002, decay)


def sfx_arrive():
    sr = FX_SR
    dur = 0.9
    N = ns(dur, sr)
    t = np.arange(N) / sr
    f = 55 + 60 * np.exp(-t / 0.04)
    thud = np.sin(2 * np.pi * np.cumsum(f) / sr) * env_perc(N, sr, 0.002, 0.09)
    puff = fft_filter(noise(N, 31), sr, lo=80, hi=900) * env_perc(N, sr, 0.003, 0.05)
    out = thud * 0.9 + puff * 0.35
    for start, note, vol in ((0.04, n("E6"), 0.32), (0.11, n("B6"), 0.26)):
        s0 = int(start * sr)
        b = bell(midi_hz(note), dur - start, sr, 0.25, index=1.2, ratio=2.0)
        out[s0:s0 + len(b)] += b[: N - s0] * vol
    out[-400:] *= np.linspace(1, 0, 400)
    return out


def sfx_explosion():
    sr = FX_SR
    dur = 1.3
    N = ns(dur, sr)
    t = np.arange(N) / sr
    nz = noise(N, 41)

    def gain(tt, fr):
        cut = 350 + 6000 * np.exp(-tt / 0.15)
        return 1 / np.sqrt(1 + (fr / cut) ** 4)
    rumble = stft_filter(nz, sr, gain, 2048)
    rumble *= np.minimum(t / 0.005, 1) * (0.55 * np.exp(-t / 0.2) + 0.45 * np.exp(-t / 0.6))
    f = 36 + 70 * np.exp(-t / 0.2)
    boom = np.sin(2 * np.pi * np.cumsum(f) / sr) * env_perc(N, sr, 0.003, 0.35)
    rng = np.random.default_rng(42)
    crackle = np.zeros(N)
    for _ in range(70):
        p = int(abs(rng.normal(0.15, 0.25)) * sr)
        if p >= N - 400:
            continue
        L = rng.integers(60, 400)
        crackle[p:p + L] += noise(L, int(rng.integers(1 << 30))) * np.exp(-np.arange(L) / (L / 4)) * rng.uniform(0.3, 1)
    crackle = fft_filter(crackle, sr, lo=1500) * np.exp(-t / 0.5)
    out = rumble * 1.6 + boom * 0.45 + crackle * 0.4
    out = np.tanh(out * 1.4)
    out[-2000:] *= np.linspace(1, 0, 2000) ** 2
    return out


# ----------------------------------------------------------------- music machinery

class Loop:
    """Circular stereo mix buffer of N samples."""

    def __init__(self, N, sr):
        self.N, self.sr = N, sr
        self.buf = np.zeros((N, 2))
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = np.zeros((self.N, 2))
        return self.buses[name]

    def add(self, name, start_s, sig, pan=0.0, gain=1.0):
        """Mix a mono or stereo signal in at start_s seconds, wrapping past the end."""
        b = self.bus(name)
        s0 = int(round(start_s * self.sr)) % self.N
        sig = np.asarray(sig, np.float64)
        if sig.ndim == 1:
            l = math.cos((pan + 1) * math.pi / 4)
            r = math.sin((pan + 1) * math.pi / 4)
            sig = np.stack([sig * l, sig * r], 1) * math.sqrt(2)
        sig = sig * gain
        idx = (np.arange(len(sig)) + s0) % self.N
        np.add.at(b, idx, sig)  # handles tails longer than the loop too


def circ_echo(x, sr, delay_s, feedback, taps=6, pingpong=True, lowpass=3000):
    """Circular (loop-safe) feedback echo on a stereo buffer."""
    d = int(round(delay_s * sr))
    out = x.copy()
    tap = x.copy()
    for k in range(1, taps + 1):
        tap = np.roll(tap, d, axis=0) * feedback
        tap = np.stack([fft_filter(tap[:, 0], sr, hi=lowpass, order=1, circular=True),
                        fft_filter(tap[:, 1], sr, hi=lowpass, order=1, circular=True)], 1)
        if pingpong:
            tap = tap[:, ::-1]
        out = out + tap
    return out


def circ_reverb(x, sr, seconds, predelay=0.02, seed=5, bright=0.5):
    """Circular convolution with a synthetic stereo room tail."""
    N = len(x)
    L = min(int(seconds * sr), N)
    t = np.arange(L) / sr
    out = np.zeros_like(x)
    for ch in range(2):
        nz = noise(L, seed + ch)
        low = fft_filter(nz, sr, hi=1500)
        high = fft_filter(nz, sr, lo=1500)
        ir = low * np.exp(-t * 6.9 / seconds) + high * bright * np.exp(-t * 6.9 / (seconds * 0.45))
        ir *= np.minimum(t / 0.01, 1)
        p = int(predelay * sr)
        ir = np.concatenate([np.zeros(p), ir])[:L]
        ir /= np.sqrt(np.sum(ir ** 2))
        h = np.zeros(N)
        h[:L] = ir
        out[:, ch] = np.fft.irfft(np.fft.rfft(x[:, ch]) * np.fft.rfft(h), N)
    return out


def soft_clip(x, drive=1.0):
    return np.tanh(x * drive) / np.tanh(drive)


# ----------------------------------------------------------------- menu music

def music_menu():
    sr = MUSIC_SR
    bpm = 75
    beat = 60 / bpm
    bars = 8
    N = int(round(bars * 4 * beat * sr))
    lp = Loop(N, sr)
    # D major: Dmaj7 Bm7 Gmaj7 Asus4 | Dmaj7 F#m7 Gmaj7 A7sus4->A
    chords = [
        ["D3", "A3", "C#4", "F#4", "E5"],
        ["B2", "F#3", "A3", "D4", "C#5"],
        ["G2", "D3", "F#3", "B3", "A4"],
        ["A2", "E3", "G3", "D4", "B4"],
        ["D3", "A3", "C#4", "F#4", "E5"],
        ["F#2", "C#3", "E3", "A3", "G#4"],
        ["G2", "D3", "F#3", "B3", "A4"],
        ["A2", "E3", "G3", "C#4", "B4"],
    ]
    bar = 4 * beat
    for i, ch in enumerate(chords):
        t0 = i * bar
        # pad: three detuned saws per note, soft filter, slow swell
        hold = bar
        dur = bar + 2.2
        L = ns(dur, sr)
        e = env_adsr(L, sr, 0.9, 1.5, 0.8, 1.6, hold)
        for j, nm in enumerate(ch[1:4]):
            f = midi_hz(n(nm))
            voice = np.zeros((L, 2))
            for k, (cents, side) in enumerate(((-8, 0), (0, None), (8, 1))):
                s = osc("saw", f * 2 ** (cents / 1200), dur, sr, phase=0.13 * k + 0.3 * j)
                if side is None:
                    voice += s[:, None] * 0.6
                else:
                    voice[:, side] += s
            for c2 in range(2):
                voice[:, c2] = fft_filter(voice[:, c2], sr, hi=1100, order=2)
            lp.add("pad", t0, voice * e[:, None], gain=0.14)
        # bass: root, sine with a touch of second harmonic
        root = midi_hz(n(ch[0]) - 12 if n(ch[0]) > n("C3") else n(ch[0]))
        for k, off in enumerate((0.0, 2.5 * beat)):
            ln = 2.5 * beat if k == 0 else 1.5 * beat
            Lb = ns(ln + 0.6, sr)
            b = osc("sine", root, ln + 0.6, sr) + 0.25 * osc("sine", root * 2, ln + 0.6, sr)
            b *= env_adsr(Lb, sr, 0.03, 0.6, 0.7, 0.4, ln)
            lp.add("bass", t0 + off, b, gain=0.24)
        # bell arpeggio on eighth notes over the chord, up then down
        tones = sorted([n(x) + 12 for x in ch[1:4]] + [n(ch[4]), n(ch[0]) + 24])
        pattern = [0, 1, 2, 3, 4, 3, 2, 1]
        for s in range(8):
            tt = t0 + s * beat / 2
            note = tones[pattern[s]]
            b = bell(midi_hz(note), 1.6, sr, 0.55, index=1.4, ratio=3.0)
            vel = 0.55 if s % 2 == 0 else 0.4
            lp.add("arp", tt, b, pan=(-0.5 if s % 2 == 0 else 0.5), gain=0.36 * vel)
    # slow melody over the second half (flute-like sine with vibrato)
    mel = [  # (bar, beat, note, beats)
        (4, 0, "F#5", 1.5), (4, 1.5, "E5", 0.5), (4, 2, "A5", 2),
        (5, 0, "G#5", 1.5), (5, 1.5, "E5", 0.5), (5, 2, "C#5", 2),
        (6, 0, "D5", 1), (6, 1, "F#5", 1), (6, 2, "B5", 1.5), (6, 3.5, "A5", 0.5),
        (7, 0, "E5", 3), (7, 3, "C#5", 1),
        (0, 2, "A4", 1), (0, 3, "C#5", 1), (1, 0, "D5", 3), (2, 2, "B4", 1), (2, 3, "D5", 1), (3, 0, "E5", 3.5),
    ]
    for b_, bt, nm, ln in mel:
        tt = (b_ * 4 + bt) * beat
        dur = ln * beat + 0.5
        L = ns(dur, sr)
        tv = np.arange(L) / sr
        vib = 1 + 0.004 * np.sin(2 * np.pi * 5.0 * tv) * np.minimum(tv / 0.4, 1)
        f = midi_hz(n(nm))
        s = osc("sine", f, dur, sr, vib=vib) + 0.18 * osc("tri", f * 2, dur, sr, vib=vib)
        s = s + 0.04 * fft_filter(noise(L, int(tt * 100)), sr, lo=1500, hi=5000)
        s *= env_adsr(L, sr, 0.08, 0.5, 0.75, 0.3, ln * beat)
        lp.add("lead", tt, s, pan=0.1, gain=0.2)
    # twinkles: sparse high chimes
    rng = np.random.default_rng(77)
    sparkle_notes = ["A6", "F#6", "E6", "D7", "C#7", "B6"]
    for k in range(14):
        tt = (int(rng.integers(0, bars * 8)) * beat / 2)
        b = bell(midi_hz(n(sparkle_notes[k % 6])), 2.0, sr, 0.8, index=0.6, ratio=4.0)
        lp.add("spark", tt, b, pan=float(rng.uniform(-0.8, 0.8)), gain=0.08)
    # soft pulse so it breathes: filtered noise "brush" on beats 2 and 4
    for bt in range(bars * 4):
        if bt % 2 == 1:
            L = ns(0.25, sr)
            s = fft_filter(noise(L, 900 + bt), sr, lo=3000, hi=9000) * env_perc(L, sr, 0.01, 0.06)
            lp.add("brush", bt * beat, s, pan=0.3, gain=0.15)

    arp = circ_echo(lp.bus("arp"), sr, beat * 0.75, 0.42, taps=5, lowpass=2500)
    lead = circ_echo(lp.bus("lead"), sr, beat * 1.5, 0.3, taps=3, lowpass=2000)
    dry = lp.bus("pad") + lp.bus("bass") + arp + lead + lp.bus("spark") * 1.0 + lp.bus("brush")
    send = lp.bus("pad") * 0.6 + arp * 0.9 + lead * 0.8 + lp.bus("spark") * 1.2
    wet = circ_reverb(send, sr, 3.6, predelay=0.03, seed=50, bright=0.35)
    mix_ = dry + wet * 0.55
    mix_ = fft_filter_stereo(mix_, sr, lo=30)
    return soft_clip(mix_ / np.max(np.abs(mix_)), 1.2)


def fft_filter_stereo(x, sr, lo=None, hi=None):
    return np.stack([fft_filter(x[:, c], sr, lo=lo, hi=hi, circular=True) for c in range(2)], 1)


# ----------------------------------------------------------------- game music

def kick(sr):
    dur = 0.35
    N = ns(dur, sr)
    t = np.arange(N) / sr
    f = 48 + 110 * np.exp(-t / 0.035)
    s = np.sin(2 * np.pi * np.cumsum(f) / sr) * env_perc(N, sr, 0.001, 0.16)
    click = fft_filter(noise(N, 3), sr, lo=1500) * env_perc(N, sr, 0.0005, 0.004)
    return np.tanh((s + click * 0.4) * 1.6)


def snare(sr, seed=4):
    dur = 0.28
    N = ns(dur, sr)
    t = np.arange(N) / sr
    body = np.sin(2 * np.pi * np.cumsum(190 + 60 * np.exp(-t / 0.02)) / sr) * env_perc(N, sr, 0.001, 0.06)
    nz = fft_filter(noise(N, seed), sr, lo=1200, hi=8000) * env_perc(N, sr, 0.001, 0.09)
    return body * 0.6 + nz * 0.8


def hat(sr, open_=False, seed=6):
    dur = 0.3 if open_ else 0.06
    N = ns(dur, sr)
    nz = fft_filter(noise(N, seed), sr, lo=6000)
    return nz * env_perc(N, sr, 0.0005, 0.12 if open_ else 0.018)


def music_game():
    sr = MUSIC_SR
    bpm = 126
    beat = 60 / bpm
    bars = 16
    N = int(round(bars * 4 * beat * sr))
    lp = Loop(N, sr)
    s16 = beat / 4
    prog = [  # A minor: Am F C G
        ("A2", ["A4", "C5", "E5"]),
        ("F2", ["F4", "A4", "C5"]),
        ("C3", ["G4", "C5", "E5"]),
        ("G2", ["G4", "B4", "D5"]),
    ]
    K, S, H, HO = kick(sr), snare(sr), hat(sr), hat(sr, True)
    for b in range(bars):
        t0 = b * 4 * beat
        root, tri = prog[b % 4]
        intro = b < 2
        # drums
        kicks = [0, 8] if intro else [0, 6, 8, 11] if b % 4 == 3 else [0, 8, 10]
        for k in kicks:
            lp.add("drums", t0 + k * s16, K, gain=0.7)
        if not intro:
            for k in (4, 12):
                lp.add("drums", t0 + k * s16, S, pan=0.05, gain=0.6)
            if b % 4 == 3:
                for k in (14, 15):
                    lp.add("drums", t0 + k * s16, snare(sr, 40 + k), gain=0.3)
        for k in range(16):
            if k % 2 == 0:
                lp.add("hats", t0 + k * s16, H, pan=0.35, gain=0.45 if k % 4 else 0.3)
            elif not intro:
                lp.add("hats", t0 + k * s16, hat(sr, False, 60 + k), pan=0.35, gain=0.2)
        if not intro and b % 2 == 1:
            lp.add("hats", t0 + 14 * s16, HO, pan=0.35, gain=0.3)
        # bass: eighth-note octave pattern, plucked pulse
        rf = midi_hz(n(root))
        pat = [0, 0, 12, 0, 0, 12, 0, 7]
        for k, iv in enumerate(pat):
            dur = beat / 2 * 0.85
            L = ns(dur + 0.05, sr)
            s = osc("pulse25", rf * 2 ** (iv / 12), dur + 0.05, sr) + 0.5 * osc("sine", rf * 2 ** (iv / 12), dur + 0.05, sr)
            s = fft_filter(s, sr, hi=900 if k % 2 == 0 else 700)
            s *= env_adsr(L, sr, 0.004, 0.12, 0.5, 0.05, dur)
            lp.add("bass", t0 + k * beat / 2, s, gain=0.3 if not intro else 0.25)
        # chord arpeggio, 16ths
        tones = [midi_hz(n(x)) for x in tri]
        order = [0, 1, 2, 1]
        for k in range(16):
            f = tones[order[k % 4]] * (2 if (k // 4) % 2 else 1)
            dur = s16 * 0.9
            L = ns(dur + 0.02, sr)
            s = osc("square", f, dur + 0.02, sr) * env_perc(L, sr, 0.002, 0.05)
            lp.add("arp", t0 + k * s16, s, pan=0.45 if k % 2 else -0.2, gain=0.15)
        # pad chord under everything, quiet
        dur = 4 * beat + 0.4
        L = ns(dur, sr)
        pad = np.zeros(L)
        for x in tri:
            f = midi_hz(n(x) - 12)
            pad += osc("saw", f * 1.003, dur, sr) + osc("saw", f * 0.997, dur, sr, phase=0.4)
        pad = fft_filter(pad, sr, hi=1400) * env_adsr(L, sr, 0.15, 0.8, 0.7, 0.3, 4 * beat)
        lp.add("pad", t0, pad, gain=0.05)
    # lead melody: bars 4-11 theme, 12-15 answer an octave up
    theme = [  # (16th offset in a 4-bar phrase, note, 16ths)
        (0, "E5", 3), (3, "A5", 3), (6, "C6", 2), (8, "B5", 2), (10, "A5", 2), (12, "G5", 4),
        (16, "A5", 3), (19, "F5", 3), (22, "A5", 2), (24, "C6", 4), (28, "D6", 2), (30, "C6", 2),
        (32, "E6", 4), (36, "D6", 2), (38, "C6", 2), (40, "G5", 4), (44, "E5", 2), (46, "G5", 2),
        (48, "D6", 3), (51, "C6", 3), (54, "B5", 2), (56, "G5", 4), (60, "B5", 2), (62, "D6", 2),
    ]
    answer = [
        (0, "A5", 2), (2, "C6", 2), (4, "E6", 4), (8, "D6", 2), (10, "C6", 2), (12, "B5", 4),
        (16, "C6", 2), (18, "A5", 2), (20, "F5", 4), (24, "A5", 2), (26, "C6", 2), (28, "F6", 4),
        (32, "E6", 3), (35, "D6", 3), (38, "C6", 2), (40, "E6", 4), (44, "G6", 4),
        (48, "F6", 2), (50, "E6", 2), (52, "D6", 4), (56, "B5", 4), (60, "G5", 2), (62, "E5", 2),
    ]
    for phrase_bar, notes in ((4, theme), (8, theme), (12, answer)):
        for off, nm, ln in notes:
            if phrase_bar == 8 and off >= 48:   # second time round, the theme resolves differently
                continue
            tt = phrase_bar * 4 * beat + off * s16
            dur = ln * s16 * 0.92
            L = ns(dur + 0.08, sr)
            tv = np.arange(L) / sr
            vib = 1 + 0.006 * np.sin(2 * np.pi * 6 * tv) * np.clip((tv - 0.12) / 0.1, 0, 1)
            f = midi_hz(n(nm))
            s = 0.7 * osc("pulse25", f, dur + 0.08, sr, vib=vib) + 0.3 * osc("square", f * 1.004, dur + 0.08, sr, vib=vib)
            s = fft_filter(s, sr, hi=4500)
            s *= env_adsr(L, sr, 0.005, 0.2, 0.65, 0.06, dur)
            lp.add("lead", tt, s, pan=-0.1, gain=0.45)
    ending = [(48, "E6", 4), (52, "D6", 4), (56, "C6", 2), (58, "B5", 2), (60, "A5", 4)]
    for off, nm, ln in ending:
        tt = 8 * 4 * beat + off * s16
        dur = ln * s16 * 0.92
        L = ns(dur + 0.08, sr)
        f = midi_hz(n(nm))
        s = 0.7 * osc("pulse25", f, dur + 0.08, sr) + 0.3 * osc("square", f * 1.004, dur + 0.08, sr)
        s = fft_filter(s, sr, hi=4500) * env_adsr(L, sr, 0.005, 0.2, 0.65, 0.06, dur)
        lp.add("lead", tt, s, pan=-0.1, gain=0.45)
    lead = circ_echo(lp.bus("lead"), sr, s16 * 3, 0.32, taps=4, lowpass=3000)
    arp = circ_echo(lp.bus("arp"), sr, s16 * 3, 0.25, taps=3, lowpass=2500)
    drums = lp.bus("drums") + lp.bus("hats")
    dry = drums + lp.bus("bass") + arp + lead + lp.bus("pad")
    send = lead * 0.6 + arp * 0.5 + lp.bus("drums") * 0.25 + lp.bus("pad") * 0.5
    wet = circ_reverb(send, sr, 1.3, predelay=0.012, seed=60, bright=0.5)
    mix_ = dry + wet * 0.35
    mix_ = fft_filter_stereo(mix_, sr, lo=28)
    return soft_clip(mix_ / np.max(np.abs(mix_)) * 1.1, 1.3)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_ogg(os.path.join(OUT, "point.ogg"), sfx_point(), FX_SR, FX_QUALITY)
    write_ogg(os.path.join(OUT, "hit.ogg"), sfx_hit(), FX_SR, FX_QUALITY)
    write_ogg(os.path.join(OUT, "shoot.ogg"), sfx_shoot(), FX_SR, FX_QUALITY)
    write_ogg(os.path.join(OUT, "arrive.ogg"), sfx_arrive(), FX_SR, FX_QUALITY)
    write_ogg(os.path.join(OUT, "explosion.ogg"), sfx_explosion(), FX_SR, FX_QUALITY)
    write_ogg(os.path.join(OUT, "music_menu.ogg"), music_menu(), MUSIC_SR, MUSIC_QUALITY)
    write_ogg(os.path.join(OUT, "music_game.ogg"), music_game(), MUSIC_SR, MUSIC_QUALITY)
    print("audio written to", OUT)


if __name__ == "__main__":
    main()
