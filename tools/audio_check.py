#!/usr/bin/env python3
"""Check generated sounds (Ogg Vorbis, decoded with Debian's oggdec, or WAV): duration, peak
(dBFS), RMS, clipping, loop seam, and draw a waveform + spectrogram picture per file for a
visual check.

    python3 tools/audio_check.py OUT_DIR assets/audio/*.ogg
Prints one line per file; writes OUT_DIR/<name>.png (not an asset).
The seam figure is the jump from the last sample to the first, relative to
the 99th percentile of sample-to-sample steps inside the file (< 1 is seamless).
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np
from PIL import Image, ImageDraw


def load(path):
    if path.endswith(".ogg"):
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "decoded.wav")
            subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
            return load(wav)
    with wave.open(path, "rb") as w:
        sr, ch, n = w.getframerate(), w.getnchannels(), w.getnframes()
        data = np.frombuffer(w.readframes(n), "<i2").astype(np.float64) / 32768
    return sr, data.reshape(-1, ch)


def colormap(v):
    # dark navy -> violet -> orange -> pale yellow
    stops = np.array([[10, 12, 40], [90, 30, 130], [230, 90, 60], [255, 230, 140]], np.float64)
    v = np.clip(v, 0, 1) * (len(stops) - 1)
    i = np.minimum(v.astype(int), len(stops) - 2)
    f = (v - i)[..., None]
    return (stops[i] * (1 - f) + stops[i + 1] * f).astype(np.uint8)


def picture(path, sr, x, out):
    mono = x.mean(axis=1)
    W, HW, HS = 1000, 160, 300
    img = Image.new("RGB", (W, HW + HS + 20), (20, 20, 28))
    dr = ImageDraw.Draw(img)
    cols = np.array_split(mono, W)
    for i, c in enumerate(cols):
        if len(c) == 0:
            continue
        lo, hi = c.min(), c.max()
        dr.line([(i, HW / 2 - hi * HW / 2), (i, HW / 2 - lo * HW / 2)], fill=(255, 170, 80))
    dr.line([(0, HW / 2 - 0.891 * HW / 2), (W, HW / 2 - 0.891 * HW / 2)], fill=(90, 90, 120))
    win = 1024
    hop = max(1, (len(mono) - win) // W)
    frames = []
    for k in range(W):
        s = k * hop
        seg = mono[s:s + win]
        if len(seg) < win:
            seg = np.pad(seg, (0, win - len(seg)))
        frames.append(np.abs(np.fft.rfft(seg * np.hanning(win))))
    S = 20 * np.log10(np.array(frames).T + 1e-9)
    S = (S - (S.max() - 80)) / 80
    # log-frequency rows from 30 Hz to Nyquist
    freqs = np.fft.rfftfreq(win, 1 / sr)
    rows = np.geomspace(30, sr / 2, HS)[::-1]
    idx = np.clip(np.searchsorted(freqs, rows), 0, len(freqs) - 1)
    spectro = colormap(S[idx])
    img.paste(Image.fromarray(spectro, "RGB"), (0, HW + 20))
    dr.text((4, HW + 4), "%s  %.2f s  %d Hz  (spectrogram 30 Hz - %d Hz, log)" % (os.path.basename(path), len(mono) / sr, sr, sr // 2), fill=(220, 220, 220))
    img.save(out)


def main():
    outdir, paths = sys.argv[1], sys.argv[2:]
    os.makedirs(outdir, exist_ok=True)
    for p in paths:
        sr, x = load(p)
        peak = np.max(np.abs(x))
        rms = np.sqrt(np.mean(x ** 2))
        clipped = int(np.sum(np.abs(x) >= 32767 / 32768))
        steps = np.abs(np.diff(x, axis=0))
        seam = np.max(np.abs(x[0] - x[-1])) / max(np.percentile(steps, 99), 1e-9)
        print("%-16s %6.2f s %5d Hz %d ch  peak %6.2f dBFS  rms %6.1f dBFS  clipped %d  seam %.2f  size %d KB"
              % (os.path.basename(p), len(x) / sr, sr, x.shape[1], 20 * np.log10(peak), 20 * np.log10(rms),
                 clipped, seam, os.path.getsize(p) // 1024))
        picture(p, sr, x, os.path.join(outdir, os.path.splitext(os.path.basename(p))[0] + ".png"))


if __name__ == "__main__":
    main()
