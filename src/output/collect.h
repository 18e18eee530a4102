// PRINT mode: choosing a block of lines, handed over on block_stack, first line on top.
#pragma once

int collect_lines();
