#pragma once

#include "DataFilter.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TField;
class TDataPresentation;

// Which of a dataset's loaded rows are shown, in what order, and which one is current.
struct TDataView {
    // an index: columns, all in one direction
    struct IndexDef {
        QStringList fields;
        bool descending = false;
    };

    std::vector<int> order; // storage rows in index order
    std::vector<int> view;  // order without the rows the filter hides
    int recNo = -1;         // the current row of view; -1 when none
    bool eof = true;
    bool bof = true;
    QString filterText;
    bool filtered = false;
    std::unique_ptr<TDataFilter> filter;
    std::map<QString, IndexDef> indexes;
    QString indexName;
    // what storeRecNo and storeFilter keep
    int Frecno = -1;
    QString Ffilter;
    bool Ffiltered = false;

    // order: the rows by keys (nulls first, ties in the order of the select)
    void Sort(int rows, const std::vector<const TField*>& keys, bool descending,
              const TDataPresentation& presentation);
    // view: order without the rows the filter hides, when it is on
    void Apply();
};
