#pragma once
// Searches the rows of a walk on several threads at once (reading and decoding mail files is most
// of a search's work) and hands each row's hits back on the calling thread in the walk's order,
// so a search on threads finds what a search row by row finds, in the same order.

#include <atomic>
#include <functional>
#include <vector>

#include "store/MailSearch.h"
#include "store/SearchMatcher.h"

namespace store {

// The hits of one row; each thread has a matcher of its own.
using RowSearchFn = std::function<std::vector<SearchHit>(int row, const SearchMatcher& matcher)>;
// Takes the hits of a row (possibly none); false ends the walk.
using RowHitsFn = std::function<bool(int step, int row, std::vector<SearchHit>& hits)>;

// Walks `steps` rows, step n being row `rowOf(n)`, on up to `threads` threads (0: one per core,
// at most 8). False when `cancel` ended the walk before its end; true when it ran to the end or
// `take` ended it.
bool SearchRowsInOrder(int steps, const std::function<int(int step)>& rowOf, const SearchMatcher& matcher,
                       int threads, const RowSearchFn& search, const RowHitsFn& take,
                       const std::atomic<bool>* cancel);

} // namespace store
