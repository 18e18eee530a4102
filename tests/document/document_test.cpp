// The open document's reset: lines, kept bytes, counts and words all back to their start.
#include "document/document.h"

#include <gtest/gtest.h>

#include <fstream>

#include "containers/list.h"
#include "core/settings.h"
#include "loader/loader.h"
#include "platform/mapping.h"
#include "support/harness.h"

namespace {

TEST(Document, ResetForgetsEverythingOfTheOpenText) {
  program_reset();
  const std::string path = scratch_path("doc.txt");
  std::ofstream(path) << "one\ntwo\nthree\n";
  settings.file_name = path;
  ASSERT_EQ(load_file(), 1);
  ASSERT_EQ(doc.lines->count, 3);
  ASSERT_EQ(doc.kept.size(), 1u);
  doc.loaded = 1;
  doc.short_file = 1;
  doc.status_line = "status";
  doc.lost.cut = 4;
  doc.load_note = "a note";
  document_reset();
  EXPECT_NE(doc.lines, nullptr);
  EXPECT_EQ(doc.lines->count, 0);
  EXPECT_TRUE(doc.kept.empty());
  EXPECT_EQ(doc.loaded, 0);
  EXPECT_EQ(doc.short_file, 0);
  EXPECT_EQ(doc.line_count, 0);
  EXPECT_TRUE(doc.status_line.empty());
  EXPECT_EQ(doc.lost.cut, SIZE_MAX);
  EXPECT_TRUE(doc.load_note.empty());
  EXPECT_FALSE(mapping_lost());
  // A second text loads into the fresh document as the first did.
  ASSERT_EQ(load_file(), 1);
  EXPECT_EQ(doc.lines->count, 3);
  EXPECT_EQ(doc.line_count, 3);
}

}  // namespace
