// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Heap allocations made so far by this program, counted by its replaced global operator new.
long allocationCount();
