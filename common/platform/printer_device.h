// The real printer: where the bytes of each printout go.
//  1. The environment variable ILS_PRINTER, when set: a file path (appended to, which also
//     serves a device such as /dev/usb/lp0), or "|command" to pipe the printout into a command
//     such as "lp" (the user's own setting; the only place where a command is run).
//  2. Otherwise the serial port chosen with redirectToSerial(1|2) (/dev/ttyS0 or /dev/ttyS1,
//     opened as a device). The choice outlives the program: it is kept in the state file
//     $XDG_STATE_HOME/ils/printer (default ~/.local/state/ils/printer), read at each printout
//     by both programs.
//  3. Otherwise the file ILSPRINT.TXT in the data directory (the current directory when none
//     was given), appended to.
// A destination path ending in ".pdf" (any case), when the program gave a PrintoutRenderer,
// makes each printout a PDF document: the bytes of one printout (from open to close) are kept
// and drawn as pages at the close. A file already at that path is kept: the printout takes the
// next free name, "report-2.pdf", "report-3.pdf" and so on, reserved at the open.
// A destination that cannot be opened or written is a printer that is not ready; a print
// command that exits with a non-zero status (or is killed) makes the close fail. Each failure
// names the destination or the command and the system's reason. In a UTF-8
// locale the code page 437 characters (bytes 128-255) are sent as UTF-8; otherwise the bytes go
// unchanged, as printers of code page 437 expect them.
#pragma once

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "common/platform/printer_sink.h"
#include "common/platform/result.h"

namespace ils {

// The bytes of a whole printout (code page 437, CR LF lines, form feeds) as the bytes of a PDF
// document with sheets of `pageLength` lines, or why it cannot be drawn. The drawing code sits
// above this layer, so each program's main hands it in.
using PrintoutRenderer =
    std::function<Result<std::string>(std::string_view printout, int pageLength)>;

class PrinterDevice : public PrinterSink {
 public:
  // `serialPrefix` + "0" or "1" names the serial ports; tests point it at a file. Without a
  // `pdf` renderer a ".pdf" destination is a file like any other.
  explicit PrinterDevice(std::string serialPrefix = "/dev/ttyS", PrintoutRenderer pdf = {});
  ~PrinterDevice() override;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  Status open() override;
  Status write(std::string_view bytes) override;
  Status close() override;
  void setDataDir(const std::string& dir) override;
  // Port 1 or 2 sends later printouts to that serial port; any other value returns them to the
  // standard destination. Kept in the state file for later runs.
  void redirectToSerial(int port) override;
  void setPageLength(int lines) override;

  // Where the next printout goes: "|command", a path, or the serial device's path.
  std::string destination() const;
  // The state file that holds the serial port choice.
  static std::string stateFile();
  // `path` when nothing is there, else the first free "STEM-N.EXT" for N = 2, 3, ...
  static std::string nextFreeName(const std::string& path);

 private:
  int serialPort() const;
  Status openPdf(const std::string& path);
  Status closePdf();

  std::string serialPrefix_;
  std::string dataDir_;
  int port_ = 0;                  // this run's choice of serial port, 0 = none
  bool stateUnwritable_ = false;  // the choice could not be kept: use port_ for this run
  std::string openedDest_;  // the destination of the printout that is open
  int fd_ = -1;
  FILE* pipe_ = nullptr;
  bool utf8_ = false;
  PrintoutRenderer pdf_;
  int pageLength_ = 66;
  bool pdfOpen_ = false;  // a PDF printout is under way: its bytes are kept in pdfBytes_
  std::string pdfPath_;   // the file reserved for it
  std::string pdfBytes_;
  struct sigaction oldPipeAction_ {};
};

}  // namespace ils
