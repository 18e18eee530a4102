// Gives back the pages of the mapped file that scans of the main buffer have read past, a
// stretch at a time, so that searching a big file does not leave the whole file resident (the
// pages come back from the file when a line there is shown or searched again).
#pragma once

// A scan has read the source bytes [from, upto) of the main buffer. Scans that go on near where
// the last one stopped (the next run of a search, search-and-mark from hit to hit) make one
// stretch; a scan elsewhere gives back what the last stretch held first. Not for several
// threads at once.
void scan_passed(const char* from, const char* upto);
// Forgets the stretch (a new file).
void scan_passed_reset();
