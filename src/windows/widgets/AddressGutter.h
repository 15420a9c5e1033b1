#pragma once

// A hex dump's addresses: each row's first address beside its row number,
// and the address of the byte under the pointer as its tooltip, so that
// nobody counts rows to find a byte.

class QTableWidget;
class QString;

namespace vms::windows
{

// `grid` shows `bytesPerRow` bytes a row, one a column from column 0, then
// the row's text in the column after them.
void showAddresses(QTableWidget* grid, int bytesPerRow);

// The gutter's text of `row`: its number from 1, then its first address.
QString rowLabel(int row, int bytesPerRow);

// The tooltip over a byte at `address`.
QString byteAddressText(int address);

} // namespace vms::windows
