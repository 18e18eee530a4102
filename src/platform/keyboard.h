// The keyboard service: BIOS keyboard words (scan code high, character low) from the terminal
// (or from a script in the headless platform). The terminal is read in raw mode, so Ctrl-C,
// Ctrl-S and the like arrive as keys; the key decoder turns its input into words.
#pragma once

// The word of a typed character outside ASCII (a UTF-8 character from the terminal): this base
// plus its code point. BIOS words stay below it.
constexpr int kTypedCharWord = 0x1000000;

// Waits for a key and takes it. Flushes the screen first.
int bios_read_key();
// The waiting key's word without taking it, or -1 when none is waiting. Flushes the screen first.
// Repeated polls with no key wait a few milliseconds each, so an idle program uses no processor.
int bios_key_waiting();
// The browse loop's word before its poll: rest is true when nothing is pending (no timer, no
// work for idle polls). Then that one poll, finding no key, waits on the terminal with no
// timer: until a key, a signal, a wake-up, a watched file's change, or the key decoder's Esc
// timeout. Later polls wait a few milliseconds again until told once more.
void keyboard_rest(bool rest);
// Ends such a wait at once (callable from any thread): whatever has news for the browse loop.
void keyboard_wake();
