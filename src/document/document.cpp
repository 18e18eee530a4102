// The open text's record, and its one reset.
#include "document/document.h"

#include "containers/list.h"
#include "platform/mapping.h"
#include "platform/pages.h"

// One record holds the open text; its kept bytes must stay mapped as long as lines point into
// them.
Document doc;

void document_keep(const void* base, size_t size) { doc.kept.push_back(KeptBytes{base, size}); }

void document_replace_kept(const void* old_base, const void* base, size_t size) {
  for (KeptBytes& k : doc.kept) {
    if (k.base != old_base) continue;
    if (k.base != base) file_unmap(k.base, k.size);
    k = KeptBytes{base, size};
    return;
  }
  document_keep(base, size);
}

void document_reset() {
  if (doc.lines) list_free(doc.lines);
  mapping_forget();
  for (const KeptBytes& k : doc.kept)
    file_unmap(k.base, k.size);
  // This overwrites the list pointer and the kept records, so both had to be released first.
  doc = Document{};
  doc.lines = list_new();
}
