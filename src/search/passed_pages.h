// Gives back the pages of the mapped file that a scan of the main buffer has read past, a
// stretch at a time, so that a search over a big file does not leave the whole file resident
// (the pages come back from the file when a line there is shown or searched again).
#pragma once
#include <cstddef>

class PassedPages {
 public:
  explicit PassedPages(const char* start) : from_(start), upto_(start) {}
  PassedPages(const PassedPages&) = delete;
  PassedPages& operator=(const PassedPages&) = delete;
  ~PassedPages() { release(); }

  // The scan is done with every byte before upto (a place in the main buffer's source).
  void passed(const char* upto);

 private:
  void release();
  const char* from_;  // the first byte not given back yet
  const char* upto_;  // where the scan has got to
};
