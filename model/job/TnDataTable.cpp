/*
 * Keeps each cell as text in one hash, keyed by the row and column labels joined with ':'. The
 * first time a new cell uses a label, that label is recorded in its own hash. Reading an unset
 * cell gives the shared empty text. Adding to a cell reads its integer, saturates the sum, and
 * writes it back through setCell.
 */
#include "model/job/TnDataTable.h"

#include <algorithm>
#include <limits>

#include "core/TnStringList.h"

namespace {

// Row "r1" and column "c2" give "r1:c2"; labels that contain ':' can lead two cells to the same
// key.
TnString cellKey(const TnString& row, const TnString& column) {
  TnString key(row);
  key.appendChar(':');
  key += column;
  return key;
}

// Stores a copy of the text under the key; the table keeps nothing when memory is short.
void storeCopy(TnStringHash& table, const TnString& key, const TnString& text) {
  auto* copy = new TnString(text);
  if (!table.insertCopy(copy, key)) delete copy;
}

// Stores the label under itself when it is not there yet.
void keepLabel(TnStringHash& labels, const TnString& label) {
  // A label is stored once, under itself, however many cells use it.
  if (labels.find(label) == nullptr) storeCopy(labels, label, label);
}

void appendCopies(const TnStringHash& labels, TnStringList& list) {
  TnStringList copies;
  labels.keys(copies);
  for (int i = 0; i < copies.count(); ++i) list.append(copies.at(i));
  // The caller's list now holds the same pointers, so the temporary list releases them before it
  // goes out of scope.
  copies.releaseAll();
}

}  // namespace

// Both sizes are ignored.
TnDataTable::TnDataTable(int32_t, int32_t) {}

const TnString& TnDataTable::cell(const TnString& row, const TnString& column) const {
  const TnString* text = data_.find(cellKey(row, column));
  return text != nullptr ? *text : empty_.value;
}

TnDataTable& TnDataTable::setCell(const TnString& row, const TnString& column,
                                  const TnString& text) {
  const TnString key = cellKey(row, column);
  // An existing cell is overwritten in place; its labels are recorded already.
  if (TnString* stored = data_.find(key)) {
    *stored = text;
    return *this;
  }
  // Only a new cell can add labels.
  keepLabel(colLabels_, column);
  keepLabel(rowLabels_, row);
  storeCopy(data_, key, text);
  return *this;
}

TnDataTable& TnDataTable::addToCell(const TnString& row, const TnString& column, int32_t n) {
  // The sum saturates at the ends of 32 bits.
  const int64_t sum =
      std::clamp<int64_t>(int64_t{cell(row, column).toInt()} + n,
                          std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // For example, a cell holding 2147483647 plus 1 stays 2147483647.
  return setCell(row, column, TnString(static_cast<int>(sum)));
}

void TnDataTable::rowLabels(TnStringList& list) const { appendCopies(rowLabels_, list); }

void TnDataTable::colLabels(TnStringList& list) const { appendCopies(colLabels_, list); }
