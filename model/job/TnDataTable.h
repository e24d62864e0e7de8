// A small sparse table of text cells addressed by a row and a column label, with a title; with
// the list of tables. The cells are kept by "<row>:<column>", and every label that has had a cell
// set is kept in its own table (stored under itself), in the tables' slot order.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringHash.h"
#include "model/job/TnSetters.h"
#include "model/job/TnUncopied.h"

class TnStringList;

class TnDataTable : public TnRecord<TnDataTable> {
 public:
  static constexpr int kTypeCode = 38;
  static constexpr const char* kTypeName = "data_table";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "col_labels", &TnDataTable::colLabels_),
                      tnField(3, "row_labels", &TnDataTable::rowLabels_),
                      tnField(4, "data", &TnDataTable::data_),
                      tnField(7, "title", &TnDataTable::title_)};
  }

  TnDataTable() = default;
  // An empty table; the sizes are not needed, since the table grows as cells are set.
  TnDataTable(int32_t rows, int32_t columns);

  // The cell's text; an empty text when the cell is not set.
  [[nodiscard]] const TnString& cell(const TnString& row, const TnString& column) const;
  // Replaces the cell's text; a new cell adds its labels when they are new.
  TnDataTable& setCell(const TnString& row, const TnString& column, const TnString& text);
  // The cell's integer value (0 when empty or not set) plus n, saturating at the ends of 32
  // bits, stored as decimal text.
  TnDataTable& addToCell(const TnString& row, const TnString& column, int32_t n);

  // Append copies of the labels.
  void rowLabels(TnStringList& list) const;
  void colLabels(TnStringList& list) const;

  const TnString& title() const { return title_; }
  TnDataTable& setTitle(const TnString& text) { return storeIn(*this, title_, text); }

 private:
  TnStringHash colLabels_;
  TnStringHash rowLabels_;
  TnStringHash data_;
  TnString title_;
  // What `cell` gives for a cell that is not set.
  TnUncopied<TnString> empty_;
};

class TnDataTableList : public TnTypedList<TnDataTableList, TnDataTable> {
 public:
  static constexpr int kTypeCode = 39;
  static constexpr const char* kTypeName = "data_table_list";
};
