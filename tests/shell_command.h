// shell_command.h - the tests' way to ask another program (xmllint,
// hb-shape, Python): whether it is installed, a path quoted for the shell,
// and what a command prints with its exit status. POSIX only: the tests
// that include it do not run on Windows.

#ifndef GEN_XML_TESTS_SHELL_COMMAND_H
#define GEN_XML_TESTS_SHELL_COMMAND_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

// A word for the shell, in single quotes.
inline std::string shell_word(const std::string &s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline bool have_command(const std::string &name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What a shell command writes to standard output; *status is its exit status
// (-1 when it did not exit normally). Add " 2>&1" for standard error too.
inline std::string command_output(const std::string &cmd, int *status)
{
    std::string out;
    std::FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        *status = -1;
        return out;
    }
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    const int rc = pclose(p);
    *status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Standard output and standard error together in `output`; the exit status.
inline int run_command(const std::string &cmd, std::string &output)
{
    int status = 0;
    output = command_output(cmd + " 2>&1", &status);
    return status;
}

#endif
