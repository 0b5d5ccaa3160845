# SPDX-License-Identifier: GPL-3.0-or-later
# The rooms of the house, written once. Each room's link line is made from its row here
# (src/CMakeLists.txt), scripts/check-floors.py (the house_floors test) holds what the compiler
# sees each room include and what CMake links against it, and the floor table of
# docs/ARCHITECTURE.md is made from it (scripts/check-floors.py --write-doc).
#
# vx_table_library(NAME DOC "what the doc calls it" [TARGET cmake-target] [HEADERS pattern...])
#   A library a room may use, known by its headers: each pattern names headers as they are
#   written after the compiler's own folders (/usr/include, the C++ library's, the
#   multiarch one); * matches across folders. A library with a TARGET is linked by the rooms
#   that use it; one without is headers only; one without HEADERS is only ever linked.
#
# vx_room(NAME FLOOR n|ground FOLDER path [TARGET cmake-target]
#         [PUBLIC uses...] [PRIVATE uses...] [HEADERS libraries...] [LINKS uses...]
#         OWNS "what the room owns, for the doc")
#   FOLDER is the room's folder (or, for a program, its one file) from the project's top; a
#   front end outside src/ is a room like any other, its target one this configuration makes.
#   TARGET defaults to vx_NAME with / and - as _. PUBLIC: the rooms and libraries its headers
#   include (callers get them too); PRIVATE: those only its sources include; HEADERS: the
#   libraries of headers only; LINKS: what it links without including (resources; code
#   declared in a header of another room). A room uses only rooms on its own floor or below,
#   and no two rooms use each other. Every row is exact: a use that nothing includes fails
#   too, so the link lines are never wider than the includes.

vx_table_library(std DOC "the standard library" HEADERS
  algorithm any array atomic barrier bit bitset cassert ccomplex cctype cerrno cfenv cfloat
  charconv chrono cinttypes ciso646 climits clocale cmath codecvt compare complex concepts
  condition_variable coroutine csetjmp csignal cstdalign cstdarg cstdbool cstddef cstdint cstdio
  cstdlib cstring ctgmath ctime cuchar cwchar cwctype deque exception execution expected
  filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd
  iostream istream iterator latch limits list locale map memory memory_resource mutex new numbers
  numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span spanstream sstream stack stacktrace stdexcept stop_token
  streambuf string string_view strstream syncstream system_error thread tuple type_traits
  typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
  assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
  setjmp.h signal.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h stdint.h stdio.h stdlib.h
  stdnoreturn.h string.h tgmath.h threads.h time.h uchar.h wchar.h wctype.h)
vx_table_library(posix DOC "POSIX" HEADERS
  aio.h arpa/inet.h cpio.h dirent.h dlfcn.h fcntl.h fmtmsg.h fnmatch.h ftw.h glob.h grp.h iconv.h
  langinfo.h libgen.h monetary.h mqueue.h ndbm.h net/if.h netdb.h netinet/in.h netinet/tcp.h
  nl_types.h poll.h pthread.h pwd.h regex.h sched.h search.h semaphore.h spawn.h strings.h
  sys/ipc.h sys/mman.h sys/msg.h sys/resource.h sys/select.h sys/sem.h sys/shm.h sys/socket.h
  sys/stat.h sys/statvfs.h sys/time.h sys/times.h sys/types.h sys/uio.h sys/un.h sys/utsname.h
  sys/wait.h syslog.h tar.h termios.h ulimit.h unistd.h utime.h utmpx.h wordexp.h)
vx_table_library(linux DOC "Linux" HEADERS sys/file.h sys/prctl.h)
vx_table_library(boost DOC "Boost" TARGET Boost::headers HEADERS "boost/*")
vx_table_library(sqlite DOC "SQLite" TARGET SQLite::SQLite3 HEADERS sqlite3.h)
vx_table_library(gmime DOC "GMime" TARGET PkgConfig::GMIME HEADERS "gmime-3.0/*" "glib-2.0/*")
vx_table_library(cli11 DOC "CLI11" TARGET CLI11::CLI11 HEADERS "CLI/*")
vx_table_library(qt-core DOC "Qt Core" TARGET Qt6::Core HEADERS "qt6/QtCore/*")
vx_table_library(qt-gui DOC "Qt Gui" TARGET Qt6::Gui HEADERS "qt6/QtGui/*")
vx_table_library(qt-svg DOC "Qt Svg" TARGET Qt6::Svg HEADERS "qt6/QtSvg/*")
vx_table_library(qt-widgets DOC "Qt Widgets" TARGET Qt6::Widgets HEADERS "qt6/QtWidgets/*")
vx_table_library(qt-print-support DOC "Qt PrintSupport" TARGET Qt6::PrintSupport HEADERS "qt6/QtPrintSupport/*")
vx_table_library(qt-charts DOC "Qt Charts" TARGET Qt6::Charts HEADERS "qt6/QtCharts/*")
vx_table_library(assets DOC "our pictures (`assets/`)" TARGET vx_assets)

vx_room(vx FLOOR 5 FOLDER src/main.cpp TARGET vx
  PRIVATE windows shell platform/widgets base qt-widgets
  HEADERS std
  OWNS "the desktop program: reads the command line (before Qt starts, so `--help` needs no
        display), wires the shell to the main menu; a few lines")
vx_room(vxcalc FLOOR 5 FOLDER src/cli/Main.cpp TARGET vxcalc
  PRIVATE cli shell base
  HEADERS std posix
  OWNS "the `vxcalc` program: the command table on the arguments; a few lines")
vx_room(vxcalc-documents FLOOR 5 FOLDER src/cli/CompanionMain.cpp TARGET vxcalc-documents
  PRIVATE cli shell base
  HEADERS std posix
  LINKS cli-documents
  OWNS "the `vxcalc-documents` program (installed in `libexec/vx/`), which `vxcalc` hands the
        arguments of its commands that draw pages, write PDFs or hand over mail; a few lines (its
        commands are declared in `cli/Command.h`, so it links `cli-documents` without including
        it)")
vx_room(web FLOOR 4 FOLDER src/web
  PUBLIC calc platform/page
  PRIVATE form report files platform/files
  HEADERS std
  OWNS "the web page's calculator: one design in one unit system as a design window holds it,
        with everything the page shows of it as JSON or as the files' own text (the form,
        entries read through their pictures, accepting and selecting fields, the design file and
        the results line, the coil check, the calibration, the labelled drawing as SVG, the band
        sweep, the design in the address); `Bindings.cpp` is the WebAssembly module's face,
        built only by the web build (`web/`)")
vx_room(windows FLOOR 4 FOLDER src/windows
  PUBLIC report model calc mail shell platform/launch platform/mail base form
         qt-core qt-gui qt-widgets qt-charts
  PRIVATE files platform/files platform/page platform/widgets qt-svg
  HEADERS std
  LINKS assets
  OWNS "every window, built from the form's tables: design window (one class, two unit systems;
        its Check tab a class of its own, the tab's model check another, which runs `model/` on a
        thread of its own and charts its sweep with Qt Charts, and its measurements another, the
        log of the user file as a table, an entry dialog and a chart of resonance against turns;
        the tab's build sheet goes to the previewer at its true size), main menu, pictures, about,
        profile browse, report progress window, \"Send email\" window, the \"Email Results\"
        button's part, the band sweep (table, and a chart drawn with Qt Charts); the user guide
        that F1 opens from any window (one application-wide key filter) and the main menu's Help;
        the documents folder a start from the desktop's menu works in")
vx_room(cli FLOOR 4 FOLDER src/cli
  PUBLIC calc model shell base
  PRIVATE files form platform/files cli11
  HEADERS std posix
  OWNS "the `vxcalc` command: one table of commands, each with its options beside its work;
        `sweep`, `batch` (many designs from CSV, in order on N threads), `log` (the measurements
        log) and `keys` (the field table) run in `vxcalc` itself. It links no Qt and no GMime, so `vxcalc` starts
        at once")
vx_room(cli-documents FLOOR 4 FOLDER src/cli
  PUBLIC mail platform/mail qt-gui
  PRIVATE cli report model calc shell platform/page
  HEADERS std
  OWNS "the commands that draw pages, write PDFs or hand over mail (`report`, `draw`,
        `buildsheet`), run in `vxcalc-documents`; so does `completion`, as the companion knows
        every command's declarations, which it writes bash's completion from; with the command line's stand-in for the \"Send email\" window (problems written as
        text)")
vx_room(report FLOOR 3 FOLDER src/report
  PUBLIC calc mail platform/files platform/page base
  PRIVATE files model shell qt-core
  HEADERS std posix
  OWNS "the report: its values read from a design file, the VX page layout filled into the
        platform's generic page, the antenna drawing (also drawn larger and labelled for the
        Check tab and `vxcalc draw`), the page loop over the designer profiles, the build sheet
        (made from a computed design and, where it was run, the model check's figures: the
        figures of both with the current and voltage at the transmit power, the labelled drawing
        and the 1:1 winding templates as pages of the paper's size); the report documents (page metafiles, RTF, HTML)")
vx_room(mail FLOOR 2 FOLDER src/mail
  PUBLIC platform/mail base
  HEADERS std
  OWNS "the report mail step and the results mail step, on the mail layer")
vx_room(files FLOOR 2 FOLDER src/files
  PUBLIC calc base
  PRIVATE platform/files
  HEADERS std posix
  OWNS "the design-file format whole (naming, keys, number text, unit flag, load/save, working
        copy, whether a file holds another design), results file (CSV append); the text of both
        (`DesignText`, `ResultsText`, `FileText`) apart from the files, so that the web page makes
        the same bytes")
vx_room(form FLOOR 1 FOLDER src/form
  PUBLIC calc
  PRIVATE base
  HEADERS std
  OWNS "the design window as a form without widgets, shared by the desktop window and the web
        page: the fields in screen order with their labels and tips in both unit systems, the
        sections, the buttons' captions, the texts of each unit system, what a field takes and
        why it refuses, the marks of a value not shown as it is, the factor check, what
        accepting or selecting a field sets off; the Check tab's and the band sweep's words and
        columns")
vx_room(model FLOOR 1 FOLDER src/model
  PUBLIC calc base
  PRIVATE platform/files
  HEADERS std posix linux
  OWNS "the model check: the computed design as a NEC-2 deck (wire cages, the tuning coil as a
        lumped load, the extended kernel where segments are short), solved again with the finer
        mesh for its convergence; the `nec2c` runs several at once on threads of their own, each a
        share of the frequencies, in one private temporary folder (locked while the run lives,
        removed by the next run once it is not), each `nec2c` in a process group of its own that
        dies with the thread that started it (progress counting runs, cancel); its output read
        back a piece at a time, the model's figures and impedance sweep beside the calculator's,
        and what they come to for the builder (`calc/`'s coil winding and power figures for the
        model's coil); no Qt. The deck and the sweep CSV are saved atomically (`platform/files`)")
vx_room(shell FLOOR 1 FOLDER src/shell
  PUBLIC calc base
  PRIVATE platform/files sqlite
  HEADERS std posix
  OWNS "program-wide state (unit flag, report mode, the last design window's design where the
        band sweep starts), the desktop program's command line, where the
        program's own files stand (`share/vx` beside the running program: the examples, the user
        guide), the user file (names compared in Unicode normalization form C under case folding,
        without invisible code points or blanks at their ends, from tables that
        `tools/make_unicode_tables.py` writes; beside the profiles the measurements log, keyed by
        a design's unit system and entries), the settings file's bookkeeping, the start-up and
        shut-down sequence with the full-window-drag setting (it is handed the main menu as a
        function, so it includes no window)")
vx_room(calc FLOOR 0 FOLDER src/calc
  PUBLIC base
  PRIVATE boost
  HEADERS std
  OWNS "decimal type, design record and its field table, unit systems, every calculation step,
        full and partial recalculation; beside them the coil check (with the apparent inductance
        at `F`), the coil wound for a given inductance on the design's former (`CoilWinding.h`),
        the loaded Q, the current and voltages at a transmit power and the short dipole's
        radiation resistance (`Power.h`), the factor calibration (from typed turns or from a log's
        points, with resonance against turns), what a build sheet cuts and winds, and the band
        plans of the three regions with a design worked out on each band; no Qt")
vx_room(platform/files FLOOR 0 FOLDER src/platform/files
  PUBLIC base
  HEADERS std posix linux
  OWNS "atomic replace of a file (whole, or written piece by piece), output named by the user (a
        pipe or a device written straight through, a file replaced), files made new that follow no
        link, a folder shared by runs at once (a private folder each, every file reached through
        the folders' open descriptors, locks; a kept copy in a folder of its own for a program
        that reads it later, such as the mail's document), the fault seam under every write,
        Windows profile-file rules")
vx_room(platform/page FLOOR 0 FOLDER src/platform/page
  PUBLIC base qt-core qt-gui
  PRIVATE qt-svg
  HEADERS std posix
  OWNS "a generic page (a list of drawing items in thousandths of an inch: text, line, box,
        captioned frame, picture, filled shape, drawing made of shapes) with its renderers:
        `QPainter` for screen, printer, PDF (at the page's own size), PNG and SVG (the SVG
        generator), each also as bytes for the caller to write, and a WMF writer; the text metrics
        they share; the A4 and Letter sizes and which the locale uses")
vx_room(platform/mail FLOOR 0 FOLDER src/platform/mail
  PUBLIC base
  PRIVATE gmime
  HEADERS std posix
  OWNS "a mail item, its text and MIME forms, the hand-off to the desktop's mail program and to
        `sendmail`")
vx_room(platform/launch FLOOR 0 FOLDER src/platform/launch
  PRIVATE base qt-core
  HEADERS std posix
  OWNS "starting other programs with an argument list (spreadsheet, browser), their outcome
        coming back asynchronously; work that waits on another program (a mail hand-off) run on
        a thread of its own, its outcome delivered to the application's thread")
vx_room(platform/widgets FLOOR 0 FOLDER src/platform/widgets
  PUBLIC platform/page qt-core qt-gui qt-widgets qt-print-support
  HEADERS std
  OWNS "the one widget room of floor 0: the page previewer (every tool button reachable by Tab,
        the usual keys; pages of a true size printed on paper of their size, never scaled); what a
        screen reader needs beyond what Qt's widgets tell it (a button's keys as its key binding,
        a drawn picture as an image, a link, a grid of labels and fields as a table, fields that
        Tab passes over reached with the arrow keys, every line edit read whole and told before
        its caret moves, a tab page as a page (and the tab widget's stack as holding only the page
        shown, which a screen reader then meets as visible), a notification announced without moving the focus);
        tables of results that Tab enters once, with the focused cell framed")
vx_room(base FLOOR ground FOLDER src/base
  HEADERS std posix linux
  OWNS "what every room shares: the error value (`Status` with its kind, `Result<T>`), trimming,
        a file read whole (missing: nothing; anything but a regular file refused, a pipe never
        waited on),
        starting another program with an argument list (by `posix_spawn`, or by fork and exec
        for a child that must die with its parent) and telling how it ended, the version,
        comma-separated text read as a stream and written")
