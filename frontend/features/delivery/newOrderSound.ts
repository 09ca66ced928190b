// Three short tones when a new delivery order comes in; any failure of the audio service is ignored.
const tones = [
  { at: 0, hz: 660 },
  { at: 0.18, hz: 880 },
  { at: 0.36, hz: 660 },
];

export function playNewOrderSound(AudioContextClass: typeof AudioContext | undefined = globalThis.AudioContext): void {
  try {
    if (!AudioContextClass) return;
    const context = new AudioContextClass();
    for (const { at, hz } of tones) {
      const start = context.currentTime + at;
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.frequency.value = hz;
      gain.gain.setValueAtTime(0.001, start);
      gain.gain.exponentialRampToValueAtTime(0.16, start + 0.02);
      gain.gain.exponentialRampToValueAtTime(0.001, start + 0.15);
      oscillator.connect(gain);
      gain.connect(context.destination);
      oscillator.start(start);
      oscillator.stop(start + 0.16);
    }
    setTimeout(() => void context.close().catch(() => undefined), 900);
  } catch {
    // No sound is better than a broken screen.
  }
}
