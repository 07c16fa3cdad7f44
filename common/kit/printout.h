// Printer settings, the start of every printout and the file test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/platform/result.h"

namespace ils {

// The printer settings dialogue of the ILSCALC Main Menu: page length and printer port.
void printerSettings(Console& con, int16_t& pageLength);

// Starts a printout: asks to ready the printer, probes it (offering "Printer not ready." until
// it accepts, so a printer left off never ends the program), then prints the date line,
// "An Interlaboratory Study of" and the centred title. The report continues on the fourth line.
void startPrintout(Console& con, std::string_view title);

// The date as the printout heading shows it, "MM-DD-YYYY".
std::string dateText(const Date& d);

// Ends a printout. When the printer failed in mid-report (the rest of the report was dropped)
// or at its end (a print command that exited with an error), says so on the screen and waits
// for a key, so the user knows to print it again. The failure carries the printer's message.
Status finishPrintout(Console& con);

// The file test: true when the file opens for reading. Sets fileOk to 0 when it does not.
bool fileTest(Console& con, const std::string& path, int16_t& fileOk);
// The same with a boolean flag, set to false when the file does not open.
bool fileTest(Console& con, const std::string& path, bool& fileOk);

}  // namespace ils
