// Making the program-wide stacks (the scratch and block stacks) anew; the main buffer is the
// document's (document_reset).
#pragma once

// Frees scratch_stack and block_stack when they exist and makes them anew, empty.
void program_lists_reset();
