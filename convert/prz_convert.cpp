// prz-convert: text to documents of the plug-in and back, one file, many
// (into a folder, trees too, on every core), or every document captured in
// web archives. --help tells how; the rules are the library's
// (convert/convert.h), the files' handling is convert/files.h.
#include "convert/conversion.h"
#include "convert/files.h"
#include "convert/warc.h"
#include "engine/identity.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace prz::convert;

// Ends in a line break, because usageError puts its message straight after it.
const char* const usage = "Usage: prz-convert [--to-utf8] [options] [IN [OUT]]\n"
                          "  or:  prz-convert [--to-utf8] [options] IN... -o DIR\n"
                          "  or:  prz-convert --warc [--jsonl] [options] ARCHIVE... [-o OUT]\n";

// Printed through %s, so a percent sign in this text would need no doubling, unlike in options and
// epilog. The line break that opens the raw string makes the blank line between the sections of
// the help.
const char* const description = R"(
Converts between Unicode text and documents of the PRZ plug-in (plugin/prz):
text to a document, or with --to-utf8 a document to text. Standard input or
output (named "-") stands for a file not named; messages call them <stdin>
and <stdout>.

How text is written, so that the plug-in shows it as written:

  Persian letters, digits and signs take their bytes (the table in
  convert/encoding.txt).

  What has no byte of its own takes the bytes of what draws like it: Arabic
  yeh the Persian yeh, Arabic-Indic digits Persian digits, presentation
  forms their letters, the Arabic thousands separator the Arabic comma, the
  Arabic decimal separator the slash, dashes and minus "-", the ellipsis
  "...", curly quotes straight ones.

  A blank between two Persian words is 0xA0: it only ends the word, which
  brings its own blank. Blanks inside Latin text stay 0x20; a blank between
  Latin text and a following Persian word is 0x80 at the start of that word.

  A zero-width non-joiner is 0xDB: it breaks the joining and shows nothing.
  Joiners and direction marks are left out; the plug-in lays text out by its
  own rules. Tabs and other spaces are blanks. Control characters are bytes
  of their own (NUL, which ends a document, aside).

  ASCII signs beside Persian text go into the Persian word (so that they
  stand on its left), signs that lead into or close Latin text stay Latin.

  A Latin word of letters that ends in a digit gets a blank after it, which
  keeps it in the Latin font; --to-utf8 leaves it out.

  The plug-in shows a Persian word reversed, digits too: a Persian number is
  stored reversed so that it reads left to right. --to-utf8 undoes this.

  Lines end with 0x0A alone (the plug-in shows 0x0D 0x0A as two breaks).

Every character written as something else or left out is reported, once
with its count and where it first stands. Text with a character that cannot
be written is refused, with every such character reported; --drop leaves
them out, --replace writes "?" for them (for --to-utf8: bytes that stand
for nothing, replaced by U+FFFD). --to-utf8 warns when what it reads looks
like UTF-8 text or binary data rather than a document, and names the bytes
whose text would not convert back to them.

Several inputs (or -r) go into the folder -o names, each named after its
input with the extension .prz (--to-utf8: .txt), converted on every core.
--warc reads web archives (WARC 1.0 and 1.1, gzip members or not) and
converts every captured document: a record of Content-Type plugin/prz, or
whose target URI ends in .prz, whatever the server said. It writes a WARC
conversion record for each (text/plain; charset=utf-8, WARC-Refers-To the
capture), or with --jsonl a JSON line (uri, date, record, text, reports).
Bad records are told and skipped; the others are converted all the same.
)";

const char* const arguments = R"(
Arguments:
  IN                  file to read (default: standard input)
  OUT                 file to write (default: standard output)
)";

// This is a printf format: printHelp fills its two %zu with MaxDocument. A literal percent sign
// added here must be doubled, and another %zu needs another argument there.
const char* const options = R"(
Options:
  --to-utf8           read a document, write UTF-8 text
  --drop              leave out what cannot be converted
  --replace           replace what cannot be converted
  --allow-long        write a document over %zu bytes, with a warning
  --split             write a document over %zu bytes as numbered documents
                      (OUT-1.prz, OUT-2.prz, ...), cut at word boundaries
  -f, --from-code=ENC the text's encoding: utf-8 (default), utf-16 (with its
                      byte-order mark), windows-1256, iso-8859-6
  -t, --to-code=ENC   --to-utf8's text: utf-8 (default) or utf-16
  -o, --output=PATH   the file to write, or the folder for several inputs
  -r, --recursive     convert the folders named, and theirs: every .txt file
                      (--to-utf8: .prz), laid out as they are under -o DIR
  -j, --jobs=N        convert N files at a time (default: one per core)
  --warc              read web archives; convert their documents
  --jsonl             with --warc: write JSON lines, not WARC records
  -h, --help          show this help and exit
  --version           show the version and exit
)";

// Also a printf format with two %zu. The exit codes listed here are the values runJobs compares to
// find the worst, so their numeric order matters.
const char* const epilog = R"(
Long documents:
  A document holds at most %zu bytes: the plug-in reads no more, and
  shows a longer one cut. Text that makes a longer document is refused
  (as soon as it passes the limit) unless --allow-long or --split is given.

Exit status:
  0  done (warnings, if any, on standard error)
  1  refused: text that cannot be converted (nothing written)
  2  wrong options or arguments
  3  a file cannot be read or written
  4  refused: the document would be over %zu bytes (nothing written)
)";

// What parse makes of the command line; the code after it only reads it. modeOption stays null
// until --drop or --replace is seen, and jobs of 0 means one per core. mode is copied into text at
// the end of parse, since convertOne hands mode to documentToText but text to textToDocument.
struct Arguments {
    bool toUtf8 = false, allowLong = false, split = false, recursive = false, warc = false, jsonl = false;
    Unconvertible mode = Unconvertible::Refuse;
    const char* modeOption = nullptr;
    TextOptions text;
    bool utf16Out = false;
    bool fromGiven = false, toGiven = false;
    std::string output;
    bool outputGiven = false;
    unsigned jobs = 0;
    std::vector<std::string> inputs;
};

// Does not return, so callers go on without a check of their own. It ends the whole process, so it
// may be called only before runJobs starts its threads.
[[noreturn]] void usageError(const std::string& message)
{
    std::fprintf(stderr, "%sprz-convert: error: %s\n", usage, message.c_str());
    std::exit(Usage);
}

void printHelp()
{
    std::printf("%s%s%s", usage, description, arguments);
    std::printf(options, MaxDocument, MaxDocument);
    std::printf(epilog, MaxDocument, MaxDocument);
}

// tolower is undefined for negative values, which a plain char above 0x7F can be, hence the cast.
std::string lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void chooseFrom(Arguments& a, const std::string& name)
{
    const std::string n = lower(name);
    a.fromGiven = true;
    // Cleared first so that a later -f takes back an earlier one: after "-f utf-16 -f
    // windows-1256" the flag is false again.
    a.text.utf16 = false;
    if (n == "utf-8" || n == "utf8")
        a.text.encoding = TextEncoding::Utf8;
    else if (n == "utf-16" || n == "utf16")
        a.text.utf16 = true;
    else if (n == "windows-1256" || n == "cp1256")
        a.text.encoding = TextEncoding::Windows1256;
    else if (n == "iso-8859-6" || n == "iso8859-6" || n == "arabic")
        a.text.encoding = TextEncoding::Iso8859_6;
    else
        usageError("argument -f/--from-code: " + name + ": not utf-8, utf-16, windows-1256 or iso-8859-6");
}

void chooseTo(Arguments& a, const std::string& name)
{
    const std::string n = lower(name);
    a.toGiven = true;
    if (n == "utf-8" || n == "utf8")
        a.utf16Out = false;
    else if (n == "utf-16" || n == "utf16")
        a.utf16Out = true;
    else
        usageError("argument -t/--to-code: " + name + ": not utf-8 or utf-16");
}

// Giving the same option twice is harmless. "--drop --replace" stops at the second, with a message
// that names both.
void setMode(Arguments& a, Unconvertible mode, const char* option)
{
    if (a.modeOption && a.mode != mode)
        usageError(std::string("argument ") + option + ": not allowed with argument " + a.modeOption);
    a.mode = mode;
    a.modeOption = option;
}

// Works in two steps: the loop takes the arguments one by one, then the checks after it look at
// how the options go together. The checks have to wait for the end because options may come in any
// order, also after the file names.
Arguments parse(int argc, char** argv)
{
    struct Long {
        const char* name;
        bool takesValue;
        char key;
    };
    // Long and short options share the key, which the switch below acts on. Only keys that also
    // stand in shorts work with a single dash, so a new short option needs its letter in both
    // places.
    static const Long longs[] = {
        {"to-utf8", false, 'u'},   {"drop", false, 'd'},     {"replace", false, 'p'}, {"allow-long", false, 'l'},
        {"split", false, 's'},     {"from-code", true, 'f'}, {"to-code", true, 't'},  {"output", true, 'o'},
        {"recursive", false, 'r'}, {"jobs", true, 'j'},      {"warc", false, 'w'},    {"jsonl", false, 'J'},
        {"help", false, 'h'},      {"version", false, 'V'},
    };
    Arguments a;
    bool positionalOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        char key = 0;
        std::string value;
        bool hasValue = false;
        std::string shown = arg;
        // "-" and an empty argument count as inputs. The short-option branch relies on this:
        // arg[1] is a real character there, never the string's end, which strchr would find in
        // shorts.
        if (positionalOnly || arg == "-" || arg.empty() || arg[0] != '-') {
            a.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            positionalOnly = true;
            continue;
        }
        const Long* chosen = nullptr;
        if (arg.compare(0, 2, "--") == 0) {
            std::string name = arg.substr(2);
            const size_t equals = name.find('=');
            if (equals != std::string::npos) {
                value = name.substr(equals + 1);
                hasValue = true;
                name.resize(equals);
            }
            // As GNU programs do: a unique beginning of a long option is that option.
            std::vector<const Long*> matches;
            // An exact name wins over the beginnings found so far. "--out=x" matches only output
            // and gives it the value "x", while "--to" fits both to-utf8 and to-code and is
            // refused as ambiguous.
            for (const Long& l : longs) {
                if (name == l.name) {
                    matches = {&l};
                    break;
                }
                if (std::strncmp(l.name, name.c_str(), name.size()) == 0) matches.push_back(&l);
            }
            if (matches.empty()) usageError("unrecognized arguments: " + arg);
            if (matches.size() > 1) usageError("ambiguous option: --" + name);
            chosen = matches[0];
            shown = std::string("--") + chosen->name;
        } else {
            static const char shorts[] = "hftojr";
            if (!std::strchr(shorts, arg[1])) usageError("unrecognized arguments: " + arg);
            for (const Long& l : longs)
                if (l.key == arg[1]) chosen = &l;
            shown = arg.substr(0, 2);
            // The rest of a short option is its value, so "-j4" means 4 jobs. Short options cannot
            // be run together: "-rh" is refused, because -r takes no value.
            if (arg.size() > 2) {
                if (!chosen->takesValue) usageError("unrecognized arguments: " + arg);
                value = arg.substr(2);
                hasValue = true;
            }
        }
        key = chosen->key;
        if (chosen->takesValue && !hasValue) {
            if (i + 1 >= argc) usageError("argument " + shown + ": expected one argument");
            // The next argument is taken as it stands, even if it begins with a dash: "-o -x"
            // names the output "-x".
            value = argv[++i];
        } else if (!chosen->takesValue && hasValue) {
            usageError("argument " + shown + ": ignored explicit argument '" + value + "'");
        }
        switch (key) {
        case 'u': a.toUtf8 = true; break;
        case 'd': setMode(a, Unconvertible::Drop, "--drop"); break;
        case 'p': setMode(a, Unconvertible::Replace, "--replace"); break;
        case 'l': a.allowLong = true; break;
        case 's': a.split = true; break;
        case 'f': chooseFrom(a, value); break;
        case 't': chooseTo(a, value); break;
        case 'o':
            a.output = value;
            a.outputGiven = true;
            break;
        case 'r': a.recursive = true; break;
        case 'j': {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // An empty value leaves *end at 0 too, but then n is 0 and the lower bound refuses it.
            // "4x" fails on *end, and a number too large for long is clamped by strtol and fails
            // the upper bound.
            if (*end || n < 1 || n > 4096) usageError("argument -j/--jobs: " + value + ": not a count of jobs");
            a.jobs = unsigned(n);
            break;
        }
        case 'w': a.warc = true; break;
        case 'J': a.jsonl = true; break;
        // Acts at once: a mistake earlier on the command line is still reported instead, a later
        // one is not looked at.
        case 'h': printHelp(); std::exit(Done);
        case 'V':
            std::printf("prz-convert (%s) %s\n%s\n", PRZ_PRODUCT_NAME, PRZ_VERSION_STRING, PRZ_COPYRIGHT);
            std::exit(Done);
        }
    }
    if (a.fromGiven && a.toUtf8)
        usageError("argument -f/--from-code: names a text's encoding; --to-utf8 reads a document");
    // This also refuses -t together with --warc, since --warc does not set toUtf8.
    if (a.toGiven && !a.toUtf8) usageError("argument -t/--to-code: names the encoding of --to-utf8's text");
    if (a.jsonl && !a.warc) usageError("argument --jsonl: only with --warc");
    if (a.warc && a.inputs.empty()) usageError("--warc: name the archives to read");
    if (a.warc && (a.toUtf8 || a.split || a.recursive || a.fromGiven))
        usageError("--warc: converts documents to text by itself; it takes no --to-utf8, --split, -r or -f");
    // With -o or --warc every name is an input. Otherwise a second name is the output: "a.txt
    // b.prz" leaves inputs {a.txt} and output b.prz. outputGiven stays false then, so main handles
    // it as a single file even if the second name is a folder.
    if (!a.warc && !a.outputGiven) {
        if (a.recursive) usageError("argument -r/--recursive: name the folder to write into with -o DIR");
        if (a.inputs.size() > 2) usageError("several inputs: name the folder to write them into with -o DIR");
        if (a.inputs.size() == 2) {
            a.output = a.inputs[1];
            a.inputs.pop_back();
        }
    }
    a.text.mode = a.mode;
    a.text.allowLong = a.allowLong;
    a.text.split = a.split;
    return a;
}

// ---- One file --------------------------------------------------------------

StandardStreams streams;

// "-" in either place means the same as "".
struct Job {
    std::string input;   // "" for standard input
    std::string output;  // "" for standard output
};

// Messages are gathered here rather than printed, so that files converted at the same time do not
// mix their lines on standard error.
struct JobResult {
    int status = Done;
    std::string told;  // the messages, each a line
};

std::string nameOf(const std::string& path, bool output)
{
    return path.empty() || path == "-" ? (output ? "<stdout>" : "<stdin>") : path;
}

void tell(JobResult& r, const std::string& name, const std::string& message)
{
    r.told += "prz-convert: " + name + ": " + message + "\n";
}

// OUT-1.prz, OUT-2.prz, ... for --split's parts.
std::string partName(const std::string& path, size_t number)
{
    // "out/a.prz" with number 2 gives "out/a-2.prz". The number goes at the very end when there is
    // no extension to keep: no dot at all, a dot only in a folder's name ("v1.0/a" gives
    // "v1.0/a-2"), or a dot that begins the file name. Without a slash, npos + 1 wraps to 0, so
    // the last test also holds for ".prz" alone.
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const size_t at =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1 ? path.size() : dot;
    return path.substr(0, at) + "-" + std::to_string(number) + path.substr(at);
}

// Converts one file from reading to writing and returns early at the first failure, so nothing is
// written unless the conversion ended with Done. runJobs calls it from several threads at once: it
// may only read the Arguments and streams, and keeps all else in its own variables.
JobResult convertOne(const Job& job, const Arguments& a)
{
    JobResult r;
    const std::string name = nameOf(job.input, false);
    const std::string outName = nameOf(job.output, true);
    const bool fromStdin = job.input.empty() || job.input == "-";
    const bool toStdout = job.output.empty() || job.output == "-";
    // guardStandardStreams has put /dev/null in place of a closed input. Reading it would look
    // like an empty text, so the flag is asked instead.
    if (fromStdin && streams.inputClosed) {
        tell(r, name, "closed: nothing to read");
        r.status = FileFailed;
        return r;
    }
    // Checked before anything is read, since the finished output would take the input's place.
    if (!fromStdin && !toStdout && sameFile(job.input, job.output)) {
        tell(r, name, "refused: " + job.output + " is the input itself; name another file to write");
        r.status = Usage;
        return r;
    }

    Outcome outcome;
    // A document is read whole before it is converted, while text is handed over as a source to be
    // read piece by piece.
    if (a.toUtf8) {
        std::string data;
        int error = 0;
        if (!readWhole(fromStdin ? "" : job.input, data, error)) {
            tell(r, name, fileFailure(error, false));
            r.status = FileFailed;
            return r;
        }
        outcome = documentToText(data, {a.mode, a.utf16Out});
    } else {
        OpenFile file;
        // For standard input the descriptor is 0, which OpenFile leaves open.
        file.fd = fromStdin ? 0 : open(job.input.c_str(), O_RDONLY | O_CLOEXEC);
        if (file.fd < 0) {
            tell(r, name, fileFailure(errno, false));
            r.status = FileFailed;
            return r;
        }
        outcome = textToDocument(fileSource(file.fd), a.text);
        if (outcome.status == FileFailed) {
            tell(r, name, fileFailure(outcome.readError, false));
            r.status = FileFailed;
            return r;
        }
    }
    // Told before the status is looked at: a refused conversion gives its reasons here, and a
    // successful one its warnings.
    for (const std::string& m : outcome.messages) tell(r, name, m);
    if (outcome.status != Done) {
        r.status = outcome.status;
        return r;
    }
    if (toStdout) {
        // Several documents in one stream could not be told apart again, so parts need a file name
        // to be numbered from.
        if (outcome.parts.size() > 1) {
            tell(r, name, "refused: --split writes files; name the file to write (OUT or -o)");
            r.status = Usage;
            return r;
        }
        int error = 0;
        // Descriptor 1 is /dev/null in this case, and a write to it would succeed while the bytes
        // were lost.
        if (streams.outputClosed) {
            tell(r, outName, "cannot write: closed");
            r.status = FileFailed;
        } else if (!writeStandardOutput(outcome.parts[0], error)) {
            tell(r, outName, fileFailure(error, true));
            r.status = FileFailed;
        }
        return r;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t k = 0; k < outcome.parts.size(); ++k) {
        const std::string path = outcome.parts.size() > 1 ? partName(job.output, k + 1) : job.output;
        // The check above saw only job.output, but a part has a name of its own: with input
        // "a-1.prz" and output "a.prz", the first of several parts would land on the input. All
        // paths are checked before the first is written.
        if (!fromStdin && sameFile(job.input, path)) {
            tell(r, name, "refused: " + path + " is the input itself; name another file to write");
            r.status = Usage;
            return r;
        }
        // Each part is moved out of outcome, which must not be read for its bytes after this loop.
        files.emplace_back(path, std::move(outcome.parts[k]));
    }
    WriteFailure failure;
    if (!writeFiles(files, failure)) {
        // Names the path that failed, which with --split may be a numbered part rather than the
        // output asked for.
        tell(r, failure.path, fileFailure(failure.error, true));
        r.status = FileFailed;
    }
    return r;
}

// ---- Many files ------------------------------------------------------------

bool hasExtension(const std::string& name, const char* extension)
{
    const size_t n = std::strlen(extension);
    // The extension must be given in lower case with its dot; "A.TXT" matches ".txt". A name that
    // is nothing but the extension does not match.
    return name.size() > n && lower(name.substr(name.size() - n)) == extension;
}

std::string withExtension(const std::string& name, const char* extension)
{
    // "a.b.txt" becomes "a.b.prz", and ".notes" keeps its leading dot and becomes ".notes.prz".
    // This expects a bare name, since a dot in a folder's name would be found as well.
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + extension;
}

std::string baseName(const std::string& path)
{
    // Trailing slashes go first, so that "docs/texts/" gives "texts" and not an empty name.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The files of a tree to convert, in name order, each with its place below
// the output folder; the folders to make there, parents first.
void walk(const std::string& folder, const std::string& below, const Arguments& a, std::vector<Job>& jobs,
          std::vector<std::string>& folders)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    // All names are read and the folder closed before going deeper, so open descriptors do not add
    // up with the depth of the tree.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
    closedir(dir);
    // readdir has no set order; sorting makes the order of jobs, and so of the messages, the same
    // from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string path = folder + "/" + n;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Added before the step into the folder, so each parent stands ahead of its children
            // when convertMany makes them in turn.
            folders.push_back(a.output + "/" + below + n);
            walk(path, below + n + "/", a, jobs, folders);
        } else if (S_ISREG(st.st_mode) && hasExtension(n, a.toUtf8 ? ".prz" : ".txt")) {
            // With -o out and the input folder "texts", the file "texts/x/b.txt" has below =
            // "texts/x/" and goes to "out/texts/x/b.prz".
            jobs.push_back({path, a.output + "/" + below + withExtension(n, a.toUtf8 ? ".txt" : ".prz")});
        }
    }
}

// Every job on its own thread of N, their messages told in the order of the
// jobs; the status is the worst.
int runJobs(const std::vector<Job>& jobs, const Arguments& a)
{
    // Sized in full before a thread starts, so that no slot moves while threads are filling them.
    std::vector<JobResult> results(jobs.size());
    std::vector<bool> finished(jobs.size(), false);
    std::atomic<size_t> next{0};
    std::mutex told;
    size_t toldUpTo = 0;
    auto work = [&] {
        // next++ is atomic, so each index goes to just one thread. A thread stops when it draws an
        // index past the last job.
        for (size_t k; (k = next++) < jobs.size();) {
            JobResult r = convertOne(jobs[k], a);
            // Taken only after the conversion, so the slow part runs in parallel. finished needs
            // the lock even for different k, because vector<bool> packs neighbours into one byte.
            std::lock_guard<std::mutex> lock(told);
            results[k] = std::move(r);
            finished[k] = true;
            // Prints as far as the jobs are finished without a gap. If job 2 ends first, nothing
            // is told; job 0 then tells its own messages, and job 1 tells its own and those of job
            // 2.
            for (; toldUpTo < jobs.size() && finished[toldUpTo]; ++toldUpTo)
                std::fputs(results[toldUpTo].told.c_str(), stderr);
        }
    };
    // hardware_concurrency may return 0 when the count is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than jobs. With no jobs the count is 0, no thread is started and work
    // returns at once.
    const size_t count = std::min<size_t>(a.jobs ? a.jobs : cores, jobs.size());
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: -j 4 with ten jobs starts three threads.
    for (size_t t = 1; t < count; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    int status = Done;
    // The worst is the highest number, so a file that failed (3) outweighs a refused text (1).
    for (const JobResult& r : results) status = std::max(status, r.status);
    return status;
}

// Collects all jobs first and makes folders only afterwards, so a usage error found on the way
// leaves nothing behind on the disk.
int convertMany(const Arguments& a)
{
    std::vector<Job> jobs;
    std::vector<std::string> folders;
    std::vector<std::string> told;
    for (const std::string& input : a.inputs) {
        if (input == "-") usageError("several inputs: standard input has no name to write it under; use -o FILE");
        if (a.recursive && isFolder(input)) {
            // The input folder's own name is kept below the output, which keeps the trees of
            // several inputs apart as long as their names differ.
            folders.push_back(a.output + "/" + baseName(input));
            walk(input, baseName(input) + "/", a, jobs, folders);
        } else {
            // A file named outright is converted whatever its extension; only walk filters by it.
            jobs.push_back({input, a.output + "/" + withExtension(baseName(input), a.toUtf8 ? ".txt" : ".prz")});
        }
    }
    if (a.inputs.empty()) usageError("-o " + a.output + " is a folder: name the files to convert into it");
    // A folder that is already there is fine. Only the last part of the path is made, so a missing
    // parent is reported as "no such folder".
    if (mkdir(a.output.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "prz-convert: %s: %s\n", a.output.c_str(), fileFailure(errno, true).c_str());
        return FileFailed;
    }
    // Results are not looked at: the folder may exist from an earlier run, and one that cannot be
    // made shows up when a file below it fails to be written.
    for (const std::string& f : folders) mkdir(f.c_str(), 0777);
    return runJobs(jobs, a);
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before parse, which may already print, and before any file is opened or thread
    // started.
    streams = guardStandardStreams();
    const Arguments a = parse(argc, argv);
    if (a.warc) return convertArchives(a.inputs, a.outputGiven ? a.output : "", a.jsonl, streams.outputClosed);
    // A single input with -o goes to a file of that name, unless -r is given or the name is a
    // folder that already exists.
    const bool many = a.outputGiven && (a.inputs.size() > 1 || a.recursive || isFolder(a.output));
    if (many) return convertMany(a);
    // An output not named is still "", which convertOne takes as standard output.
    Job job{a.inputs.empty() ? "" : a.inputs[0], a.output};
    const JobResult r = convertOne(job, a);
    std::fputs(r.told.c_str(), stderr);
    return r.status;
}
