#include "ilscalc/reports/printer_menu.h"

#include "common/kit/menu.h"
#include "ilscalc/reports/comments_print.h"
#include "ilscalc/reports/hk_tables.h"
#include "ilscalc/reports/ils_data.h"
#include "ilscalc/reports/lab_list.h"
#include "ilscalc/reports/precision_summary.h"
#include "ilscalc/reports/sample_stats.h"

namespace ils {

void printerMenu(Console& con, Study& s) {
  const MenuItems items = {
      "list of labs & samples.",       "ILS data printout.",      "test material comments.",
      "sample stats (complete.)",      "consistency stats ('h', 'k'.)", "precision data summary.",
      "x exit to Main Menu."};
  for (;;) {
    s.menuTitle = "Printer Menu";
    // A failed printout has been told on the screen; the menu comes back for another try.
    switch (menuChoice(con, s.menuTitle, items)) {
      case 1: (void)printLabList(con, s); break;
      case 2: (void)printIlsData(con, s); break;
      case 3: (void)printComments(con, s); break;
      case 4: (void)printSampleStats(con, s); break;
      case 5: (void)printHKTables(con, s); break;
      case 6: (void)printPrecisionSummary(con, s); break;
      default:
        con.clear();
        return;
    }
  }
}

}  // namespace ils
