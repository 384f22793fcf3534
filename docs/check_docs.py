#!/usr/bin/env python3
"""Checks the project's documentation against the repository and the program.

    check_docs.py [--timeout SECONDS] SOURCE_DIR VSKTRANS DEMO_DIR

Reads README.md and docs/*.md of SOURCE_DIR (and, for the vsktrans commands it
shows, packaging/README-windows.txt.in) and reports every fault as
FILE:LINE: what is wrong, as a compiler does; exit status 1 when there is one,
0 when there is none, 2 when the check itself cannot be made (no vsktrans, no
demo folder).

- Links and pictures name files or folders of the repository, and their
  #anchors headings of the file they name.
- Backticked paths inside the repository (scripts/run.sh, cli/cli.cpp) exist.
- Commands shown but not run (indented blocks, ```sh blocks, commands in
  backticks): vsktrans's command and options are ones its own --help lists,
  a script named exists and bash -n accepts it; README's "Set-up" section
  shows the two set-up commands and nothing else, and .ci/run runs the test
  command and nothing else.
- Examples (```console blocks of "$ COMMAND" lines, each followed by the
  output it shows) run in a fresh sandbox per document that holds vesko/, a
  copy of DEMO_DIR, and must give the output and exit status shown.

Where the conventions leave room:
- A command shown in prose is a code span whose (simple) command starts with
  vsktrans or vsktrans.exe and has more after it; a span whose first word
  after the program ends in ":" is one of the program's messages
  ("vsktrans run: unknown option ...") and is left alone. Only the command
  and the words that begin with - are checked: placeholders (FOLDER,
  [--into ORIGINAL.dfm], po|xliff|tmx) are arguments, brackets are dropped,
  an upper-case command (COMMAND) stands for any, and a command --help does
  not list is still the program's when "vsktrans NAME --help" answers with a
  usage of its own (print-manual, made for the build).
- Fenced blocks other than sh/bash/shell and console (ini, text, none) hold
  no commands. The commands of console blocks are run, not checked statically.
- Examples run with sh -c in a terminal (a pseudo-terminal of 80 columns),
  standard input /dev/null, each command from the sandbox's top (files carry
  over, cd and variables do not); what one leaves running is ended with it.
  HOME is an empty folder beside the sandbox.
- With git, a file the repository does not track is no file of it.
"""

import argparse
import difflib
import fcntl
import glob
import os
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import urllib.parse

# The README's two set-up commands: what a newcomer runs, and the test command
# that CI runs.
SETUP_COMMANDS = ("bash scripts/run.sh", "bash scripts/test.sh")
TEST_COMMAND = "bash scripts/test.sh"

# Outputs of a build and paths on the user's system are not the repository's.
UNCHECKED_FIRST_COMPONENT = re.compile(r"^(build|build-[^/]*|dist)$")

# The programs of the windows do not belong in a sandbox where examples run:
# nothing the examples show may start them.
WINDOWS_PROGRAMS = ("vsktranslator", "vsktranslator.exe")

# Blocks of shell commands shown, not run.
SHELL_INFO = ("sh", "bash", "shell")

MAX_DIFF_LINES = 30


class Fault:
    def __init__(self, path, line, message, details=()):
        self.path, self.line, self.message, self.details = path, line, message, list(details)

    def __str__(self):
        return "\n".join([f"{self.path}:{self.line}: {self.message}"] + ["    " + d for d in self.details])


# ---------------------------------------------------------------------------
# Markdown, as far as the checks need it: headings, prose (for links and code
# spans), code blocks with their lines.

LIST_MARKER = re.compile(r"^( *)([-*+]|\d{1,9}[.)])( +|$)")
FENCE_OPEN = re.compile(r"^( *)(`{3,}|~{3,})\s*([^`\s]*)[^`]*$")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)\s*$")


class CodeBlock:
    def __init__(self, kind, info, start):
        self.kind, self.info, self.start = kind, info, start
        self.lines = []  # (line number, text without the block's indentation)


class Document:
    """A markdown file split into what the checks look at."""

    def __init__(self, text):
        self.headings = []  # (line, level, text)
        self.prose = []  # (first line, text of a paragraph, heading or table row)
        self.code = []  # CodeBlock
        self._parse(text.expandtabs(4).split("\n"))

    def _parse(self, lines):
        containers = []  # content indents of the list items the line may belong to
        paragraph = []  # (line, text)
        code = None
        fence = None  # (char, length, indent)
        prev_blank = True

        def end_paragraph():
            if paragraph:
                self.prose.append((paragraph[0][0], "\n".join(t for _, t in paragraph)))
                paragraph.clear()

        for number, line in enumerate(lines, 1):
            if fence:
                stripped = line.lstrip(" ")
                if (len(line) - len(stripped) < fence[2] + 4 and stripped.startswith(fence[0] * fence[1])
                        and not stripped.rstrip().strip(fence[0])):
                    fence = None
                    code = None
                else:
                    code.lines.append((number, _dedent(line, fence[2])))
                continue
            if not line.strip():
                end_paragraph()
                if code is not None and code.kind == "indented":
                    code.lines.append((number, ""))
                prev_blank = True
                continue
            indent = len(line) - len(line.lstrip(" "))
            if prev_blank:
                while containers and indent < containers[-1]:
                    containers.pop()
            base = containers[-1] if containers else 0
            if code is not None and code.kind == "indented":
                if indent >= base + 4:
                    code.lines.append((number, _dedent(line, base + 4)))
                    prev_blank = False
                    continue
                while code.lines and not code.lines[-1][1]:
                    code.lines.pop()
                code = None
            if prev_blank and indent >= base + 4 and not paragraph:
                code = CodeBlock("indented", "", number)
                code.lines.append((number, _dedent(line, base + 4)))
                self.code.append(code)
                prev_blank = False
                continue
            prev_blank = False
            opening = FENCE_OPEN.match(line)
            if opening and (opening.group(2)[0] == "~" or "`" not in line[opening.end(2):]):
                end_paragraph()
                fence = (opening.group(2)[0], len(opening.group(2)), len(opening.group(1)))
                code = CodeBlock("fenced", opening.group(3).lower(), number)
                self.code.append(code)
                continue
            heading = ATX_HEADING.match(line)
            if heading:
                end_paragraph()
                text = (heading.group(2) or "").strip()
                self.headings.append((number, len(heading.group(1)), text))
                self.prose.append((number, text))
                continue
            underline = SETEXT_UNDERLINE.match(line)
            if underline and paragraph and len(paragraph) == 1 and not LIST_MARKER.match(paragraph[0][1]):
                level = 1 if underline.group(1)[0] == "=" else 2
                self.headings.append((paragraph[0][0], level, paragraph[0][1].strip()))
                end_paragraph()
                continue
            marker = LIST_MARKER.match(line)
            if marker and not (paragraph and marker.group(2)[0].isdigit() and indent >= base + 4):
                end_paragraph()
                while containers and containers[-1] > indent:
                    containers.pop()
                containers.append(marker.end() if marker.group(3) else marker.end() + 1)
                paragraph.append((number, line[marker.end():]))
                continue
            if line.lstrip().startswith("|"):
                end_paragraph()
                self.prose.append((number, line))
                continue
            paragraph.append((number, line))
        end_paragraph()

    def slugs(self):
        """The anchors of the headings, as GitHub makes them."""
        seen = {}
        result = set()
        for _, _, text in self.headings:
            slug = github_slug(text)
            if slug in seen:
                seen[slug] += 1
                result.add(f"{slug}-{seen[slug]}")
            else:
                seen[slug] = 0
                result.add(slug)
        return result

    def sections(self):
        """(heading line, level, text, end line) of each heading."""
        result = []
        for i, (line, level, text) in enumerate(self.headings):
            end = None
            for later_line, later_level, _ in self.headings[i + 1:]:
                if later_level <= level:
                    end = later_line
                    break
            result.append((line, level, text, end))
        return result


def _dedent(line, width):
    stripped = len(line) - len(line.lstrip(" "))
    return line[min(width, stripped):]


def code_spans(text):
    """(offset, content) of each code span of a paragraph's text."""
    spans = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text) and text[i + 1] != "\n":
            i += 2
            continue
        if c != "`":
            i += 1
            continue
        run = len(text) - i - len(text[i:].lstrip("`"))
        closing = re.compile(r"(?<!`)`{%d}(?!`)" % run).search(text, i + run)
        if not closing:
            i += run
            continue
        content = text[i + run:closing.start()].replace("\n", " ")
        if len(content) > 2 and content[0] == " " and content[-1] == " " and content.strip():
            content = content[1:-1]
        spans.append((i, closing.end(), content))
        i = closing.end()
    return spans


def mask_code_spans(text):
    for start, end, _ in code_spans(text):
        text = text[:start] + " " * (end - start) + text[end:]
    return text


def rendered_heading_text(text):
    text = re.sub(r"!\[([^\]]*)\]\([^)]*\)", "", text)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    plain = []
    last = 0
    for start, end, content in code_spans(text):
        plain.append(re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text[last:start]))
        plain.append(content)
        last = end
    plain.append(re.sub(r"(\*+|(?<!\w)_+|_+(?!\w))", "", text[last:]))
    return "".join(plain)


def github_slug(text):
    text = rendered_heading_text(text).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def links(text):
    """(offset, target) of each inline link and picture in a paragraph."""
    masked = mask_code_spans(text)
    found = []
    for match in re.finditer(r"\]\(", masked):
        # The "[" that opens the link's text.
        depth = 0
        opened = False
        for j in range(match.start() - 1, -1, -1):
            if masked[j] == "]" and (j == 0 or masked[j - 1] != "\\"):
                depth += 1
            elif masked[j] == "[" and (j == 0 or masked[j - 1] != "\\"):
                if depth == 0:
                    opened = True
                    start = j
                    break
                depth -= 1
        if not opened:
            continue
        target = _link_target(masked, match.end())
        if target is not None:
            found.append((start, target))
    return found


def _link_target(text, i):
    while i < len(text) and text[i] in " \n":
        i += 1
    if i < len(text) and text[i] == "<":
        end = text.find(">", i)
        if end < 0:
            return None
        target = text[i + 1:end]
        i = end + 1
    else:
        depth = 0
        begin = i
        while i < len(text) and not text[i].isspace():
            if text[i] == "\\":
                i += 2
                continue
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                if depth == 0:
                    break
                depth -= 1
            i += 1
        target = text[begin:i]
    rest = text[i:].lstrip(" \n")
    if rest.startswith(")"):
        return target
    title = re.match(r"(\"[^\"]*\"|'[^']*'|\([^)]*\))\s*\)", rest)
    return target if title else None


def line_of(start_line, text, offset):
    return start_line + text.count("\n", 0, offset)


# ---------------------------------------------------------------------------
# Shell lines, as far as the checks need them: the simple commands of a line
# and their words.

SIMPLE_COMMAND_SEPARATORS = {"|", "||", "&", "&&", ";", ";;", "(", ")", "|&"}
REDIRECTIONS = re.compile(r"^[<>]|^>&$|^&>$")
WRAPPERS = {"sudo", "exec", "time", "env", "nohup", "wine"}
OPTION = re.compile(r"^(--?[A-Za-z][A-Za-z0-9_-]*)(=.*)?$")
PLACEHOLDER = re.compile(r"^[A-Z][A-Z0-9_]*$")


def shell_words(line):
    lexer = shlex.shlex(line, posix=True, punctuation_chars=";&|()<>")
    lexer.whitespace_split = True
    lexer.commenters = ""
    try:
        words = list(lexer)
    except ValueError:  # unbalanced quotes: a line shown as it is read
        words = re.findall(r"[;&|()<>]+|[^\s;&|()<>]+", line)
    for i, word in enumerate(words):
        if word.startswith("#"):
            return words[:i]
    return words


def simple_commands(line):
    """The words of each simple command of a shell line, redirections left out."""
    commands = [[]]
    words = shell_words(line)
    i = 0
    while i < len(words):
        word = words[i]
        if word in SIMPLE_COMMAND_SEPARATORS:
            commands.append([])
        elif REDIRECTIONS.match(word):
            i += 1  # and its file
        else:
            commands[-1].append(word)
        i += 1
    result = []
    for words in commands:
        while words and (words[0] in WRAPPERS or re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0])):
            words = words[1:]
        if words:
            result.append(words)
    return result


def is_vsktrans(word):
    return os.path.basename(word) in ("vsktrans", "vsktrans.exe")


def join_continuations(lines):
    """(first line number, command) of code lines, those ending in \\ joined."""
    result = []
    pending = None
    for number, text in lines:
        if pending is not None:
            pending = (pending[0], pending[1] + " " + text.strip())
        else:
            pending = (number, text.strip())
        if pending[1].endswith("\\"):
            pending = (pending[0], pending[1][:-1].rstrip())
            continue
        result.append(pending)
        pending = None
    if pending is not None:
        result.append(pending)
    return result


# ---------------------------------------------------------------------------
# The program's own word on its commands and options.


class Program:
    def __init__(self, path):
        self.path = path
        self._help = {}
        top = self._ask([])
        if top is None:
            raise SystemExit(f"check_docs.py: {path} --help did not answer with its usage")
        self.commands = set()
        in_commands = False
        for line in top.splitlines():
            if re.match(r"^commands:\s*$", line):
                in_commands = True
            elif in_commands and re.match(r"^  \S", line):
                self.commands.add(line.split()[0])
            elif in_commands and not line.strip():
                in_commands = False
        if not self.commands:
            raise SystemExit(f"check_docs.py: {path} --help lists no commands")
        self.global_options = set(re.findall(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9_-]*)", top))

    def _ask(self, command):
        key = tuple(command)
        if key not in self._help:
            try:
                done = subprocess.run([self.path] + command + ["--help"], stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=30)
            except (OSError, subprocess.TimeoutExpired) as error:
                raise SystemExit(f"check_docs.py: cannot ask {self.path} for its help: {error}")
            text = done.stdout.decode("utf-8", "replace")
            self._help[key] = text if done.returncode == 0 and text.startswith("usage:") else None
        return self._help[key]

    def knows(self, command):
        """Whether the program has the command: listed in its help, or answering
        COMMAND --help with a usage of its own (the build-time commands)."""
        if command in self.commands:
            return True
        return bool(re.match(r"^[a-z][a-z0-9-]*$", command)) and self._ask([command]) is not None

    def options(self, command):
        """Every option COMMAND --help names in its usage and its options."""
        text = self._ask([command]) or ""
        usage, _, rest = text.partition("\n\n")
        listed = ""
        in_options = False
        for line in rest.splitlines():
            if re.match(r"^options:\s*$", line):
                in_options = True
            elif in_options and line and not line.startswith(" "):
                in_options = False
            elif in_options:
                listed += line + "\n"
        return set(re.findall(r"(?<![\w-])(--?[A-Za-z][A-Za-z0-9_-]*)", usage + "\n" + listed))

    def all_options(self):
        result = set()
        for command in self.commands:
            result |= self.options(command)
        return result


# ---------------------------------------------------------------------------
# The checks.


class Checker:
    def __init__(self, source, program, demo, timeout):
        self.source = os.path.abspath(source)
        self.program = program
        self.demo = demo
        self.timeout = timeout
        self.faults = []
        self.documents = {}
        self.tracked = self._tracked_files()
        if self.tracked is not None:
            self.top_entries = {p.split("/")[0] for p in self.tracked}
        else:
            self.top_entries = set(os.listdir(self.source)) - {".git"}

    def _tracked_files(self):
        """The files and folders git holds, or None outside a git work tree."""
        try:
            top = subprocess.run(["git", "-C", self.source, "rev-parse", "--show-toplevel"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
            if os.path.realpath(top.stdout.decode().strip()) != os.path.realpath(self.source):
                return None
            listed = subprocess.run(["git", "-C", self.source, "ls-files", "-z"],
                                    stdout=subprocess.PIPE, check=True).stdout.decode("utf-8", "replace")
        except (OSError, subprocess.CalledProcessError):
            return None
        tracked = set()
        for path in filter(None, listed.split("\0")):
            parts = path.split("/")
            for n in range(1, len(parts) + 1):
                tracked.add("/".join(parts[:n]))
        return tracked

    def fault(self, path, line, message, details=()):
        self.faults.append(Fault(path, line, message, details))

    def document(self, relative):
        if relative not in self.documents:
            with open(os.path.join(self.source, relative), encoding="utf-8", errors="replace") as f:
                self.documents[relative] = Document(f.read())
        return self.documents[relative]

    def in_repository(self, relative):
        """Whether a path relative to the source folder names one of the repository's entries."""
        if relative in ("", "."):
            return True
        if not os.path.lexists(os.path.join(self.source, relative)):
            return False
        return self.tracked is None or relative in self.tracked

    def why_missing(self, relative):
        if os.path.lexists(os.path.join(self.source, relative)):
            return "is not in the repository (git does not track it)"
        return "does not exist"

    def markdown_files(self):
        files = []
        if os.path.isfile(os.path.join(self.source, "README.md")):
            files.append("README.md")
        docs = os.path.join(self.source, "docs")
        if os.path.isdir(docs):
            files += sorted("docs/" + n for n in os.listdir(docs)
                            if n.endswith(".md") and os.path.isfile(os.path.join(docs, n)))
        return files

    def run(self):
        files = self.markdown_files()
        for relative in files:
            document = self.document(relative)
            self.check_links(relative, document)
            self.check_backticked_paths(relative, document)
            self.check_shown_commands(relative, document)
        if "README.md" in files:
            self.check_setup(self.document("README.md"))
        else:
            self.fault("README.md", 1, "README.md does not exist")
        windows_readme = "packaging/README-windows.txt.in"
        if os.path.isfile(os.path.join(self.source, windows_readme)):
            self.check_plain_text_commands(windows_readme)
        for relative in files:
            self.run_examples(relative, self.document(relative))
        order = {name: i for i, name in enumerate(files + [windows_readme, ".ci/run"])}
        return sorted(self.faults, key=lambda f: (order.get(f.path, len(order)), f.line))

    # 1. Links and pictures.
    def check_links(self, relative, document):
        folder = os.path.dirname(relative)
        for start, text in document.prose:
            for offset, target in links(text):
                self.check_link(relative, line_of(start, text, offset), folder, target)
        for start, text in document.prose:
            for match in re.finditer(r"^ {0,3}\[[^\]]+\]:\s*(\S+)", text, re.M):
                self.check_link(relative, line_of(start, text, match.start()), folder,
                                match.group(1).strip("<>"))

    def check_link(self, relative, line, folder, target):
        if re.match(r"^(https?://|mailto:)", target, re.I):
            return
        path, _, anchor = target.partition("#")
        path = urllib.parse.unquote(path)
        anchor = urllib.parse.unquote(anchor)
        if path:
            joined = path.lstrip("/") if path.startswith("/") else os.path.join(folder, path)
            named = os.path.normpath(joined)
            if named == ".." or named.startswith("../") or os.path.isabs(named):
                self.fault(relative, line, f"the link {target} leads out of the repository")
                return
            if not self.in_repository(named):
                self.fault(relative, line, f"the link {target}: {named} {self.why_missing(named)}")
                return
        else:
            named = relative
        if not anchor and "#" in target and not path:
            self.fault(relative, line, f"the link {target} names no heading")
            return
        if anchor and named.endswith(".md") and os.path.isfile(os.path.join(self.source, named)):
            slugs = self.document(named).slugs()
            if anchor not in slugs:
                near = difflib.get_close_matches(anchor, sorted(slugs), 1)
                hint = f" (did you mean #{near[0]}?)" if near else ""
                self.fault(relative, line, f"the link {target}: {named} has no heading #{anchor}{hint}")

    # 2. Files named in backticks.
    def check_backticked_paths(self, relative, document):
        for start, text in document.prose:
            for offset, _, content in code_spans(text):
                for token in content.split():
                    self.check_path_token(relative, line_of(start, text, offset), token)

    def check_path_token(self, relative, line, token):
        token = token.strip("\"'").lstrip("(").rstrip(",;)")
        token = re.sub(r":\d+(:\d+)?$", "", token)
        if token.startswith("./"):
            token = token[2:]
        if "/" not in token or "..." in token:
            return
        first = token.split("/")[0]
        if first not in self.top_entries or UNCHECKED_FIRST_COMPONENT.match(first):
            return
        path = token.rstrip("/")
        if re.search(r"[*?\[]", path):
            matches = [os.path.relpath(p, self.source) for p in glob.glob(os.path.join(self.source, path))]
            if not any(self.in_repository(m) for m in matches):
                self.fault(relative, line, f"`{token}` names no file of the repository")
            return
        if not self.in_repository(os.path.normpath(path)):
            self.fault(relative, line, f"`{token}`: {path} {self.why_missing(os.path.normpath(path))}")
        elif token.endswith("/") and not os.path.isdir(os.path.join(self.source, path)):
            self.fault(relative, line, f"`{token}`: {path} is no folder")

    # 3. Commands shown but not run.
    def check_shown_commands(self, relative, document):
        for block in document.code:
            if block.kind == "indented" or block.info in SHELL_INFO:
                for number, command in join_continuations(block.lines):
                    self.check_command_line(relative, number, strip_prompt(command))
        for start, text in document.prose:
            for offset, _, content in code_spans(text):
                self.check_command_line(relative, line_of(start, text, offset), content, prose=True)

    def check_plain_text_commands(self, relative):
        with open(os.path.join(self.source, relative), encoding="utf-8", errors="replace") as f:
            lines = f.read().split("\n")
        # Indented lines that begin with the program, as a plain text shows a command...
        for number, line in enumerate(lines, 1):
            words = line.split()
            if words and len(line) - len(line.lstrip(" ")) >= 4 and is_vsktrans(words[0]):
                self.check_command_line(relative, number, line.strip())
        # ...and the commands quoted in its prose ("vsktrans check --help"), over line ends too.
        text = "\n".join(lines)
        for match in re.finditer(r"\"(vsktrans(?:\.exe)?\s[^\"]*)\"", text):
            self.check_command_line(relative, line_of(1, text, match.start()),
                                    " ".join(match.group(1).split()), prose=True)

    def check_command_line(self, relative, line, command, prose=False):
        for words in simple_commands(command):
            if is_vsktrans(words[0]):
                self.check_vsktrans(relative, line, words, " ".join(command.split()))
            else:
                self.check_script(relative, line, words, prose)

    def check_vsktrans(self, relative, line, words, shown):
        args = [w.lstrip("[(").rstrip("])") for w in words[1:]]
        if args and args[0].endswith(":"):
            return  # a message of the program ("vsktrans run: unknown option ..."), no command
        if not args:
            return  # the program named
        if OPTION.match(args[0]):
            command, allowed, asked = None, self.program.global_options, "vsktrans --help"
        elif PLACEHOLDER.match(args[0]):
            command, allowed, asked = args[0], self.program.all_options(), "the commands' --help"
        elif self.program.knows(args[0]):
            command, allowed, asked = args[0], self.program.options(args[0]), f"vsktrans {args[0]} --help"
        else:
            near = difflib.get_close_matches(args[0], sorted(self.program.commands), 1)
            hint = f" (did you mean {near[0]}?)" if near else ""
            self.fault(relative, line, f"unknown vsktrans command '{args[0]}'{hint}: {shown}")
            return
        for arg in args[1 if command else 0:]:
            if arg == "--":
                break
            option = OPTION.match(arg)
            if option and option.group(1) not in allowed:
                near = difflib.get_close_matches(option.group(1), sorted(allowed), 1)
                hint = f" (did you mean {near[0]}?)" if near else ""
                self.fault(relative, line, f"{asked} lists no option {option.group(1)}{hint}: {shown}")

    def check_script(self, relative, line, words, prose=False):
        script = None
        if words[0] in ("bash", "sh"):
            rest = [w for w in words[1:] if not w.startswith("-")]
            if rest and rest[0].endswith(".sh"):
                script = rest[0]
        elif words[0].endswith(".sh") and "/" in words[0]:
            script = words[0]
        if script is None or script.startswith(("/", "$", "~")):
            return
        path = os.path.normpath(script)
        if path.startswith("..") or UNCHECKED_FIRST_COMPONENT.match(path.split("/")[0]):
            return
        if not self.in_repository(path):
            if not (prose and path.split("/")[0] in self.top_entries):  # else named as a missing file
                self.fault(relative, line, f"the script {script} {self.why_missing(path)}")
            return
        checked = subprocess.run(["bash", "-n", os.path.join(self.source, path)], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if checked.returncode != 0:
            said = checked.stdout.decode("utf-8", "replace").strip().splitlines()
            self.fault(relative, line, f"bash -n refuses the script {script}", said[:5])

    def check_setup(self, readme):
        setup = [s for s in readme.sections() if re.match(r"^set-?up\b", s[2], re.I)]
        if not setup:
            self.fault("README.md", 1, "README.md has no \"Set-up\" section (it shows the set-up commands "
                       + " and ".join(SETUP_COMMANDS) + ")")
            return
        start, _, _, end = setup[0]
        shown = []
        for block in readme.code:
            if block.start < start or (end is not None and block.start > end):
                continue
            if block.kind == "indented" or block.info in SHELL_INFO:
                shown += [(n, strip_prompt(c)) for n, c in join_continuations(block.lines) if c]
            elif block.info == "console":
                shown += [(n, c) for n, c, _ in console_examples(block) if c is not None]
        wanted = list(SETUP_COMMANDS)
        for number, command in shown:
            normal = " ".join(command.split())
            if normal in wanted:
                wanted.remove(normal)
            else:
                self.fault("README.md", number, "the Set-up section shows exactly the commands "
                           + " and ".join(SETUP_COMMANDS) + f", not this one too: {normal}")
        for command in wanted:
            self.fault("README.md", start, f"the Set-up section does not show the command {command}")
        self.check_ci()

    def check_ci(self):
        ci = os.path.join(self.source, ".ci", "run")
        if not os.path.isfile(ci):
            self.fault("README.md", 1, f".ci/run does not exist: it runs the README's test command, {TEST_COMMAND}")
            return
        with open(ci, encoding="utf-8", errors="replace") as f:
            lines = [(n, t) for n, t in enumerate(f.read().split("\n"), 1)]
        runs = []
        for number, command in join_continuations(lines):
            for words in simple_commands(command):
                if words[0] in ("set", "cd"):
                    continue  # the shell's options, and the repository's top as the current folder
                runs.append((number, " ".join(words)))
        if not runs:
            self.fault(".ci/run", 1, f".ci/run runs nothing: it must run the README's test command, {TEST_COMMAND}")
        for number, command in runs:
            if command != TEST_COMMAND:
                self.fault(".ci/run", number, f".ci/run runs the README's test command, {TEST_COMMAND}, "
                           f"and nothing else: not {command}")
        if sum(1 for _, c in runs if c == TEST_COMMAND) > 1:
            self.fault(".ci/run", runs[-1][0], f".ci/run runs the test command more than once")

    # 4. Examples that run.
    def run_examples(self, relative, document):
        examples = []
        for block in document.code:
            if block.info == "console":
                examples += console_examples(block)
        for number, command, shown in examples:
            if command is None:
                self.fault(relative, number, "a console block shows this line before its first \"$ \" command, "
                           f"so nothing checks it: {shown[0].strip()}")
        examples = [e for e in examples if e[1] is not None]
        if not examples:
            return
        root = tempfile.mkdtemp(prefix="vsk-docs-")
        try:
            sandbox = os.path.join(root, "sandbox")
            home = os.path.join(root, "home")
            os.mkdir(sandbox)
            os.mkdir(home)
            shutil.copytree(self.demo, os.path.join(sandbox, "vesko"), symlinks=True,
                            ignore=lambda folder, names: [n for n in names if n in WINDOWS_PROGRAMS])
            env = dict(os.environ)
            for name in ("DISPLAY", "WAYLAND_DISPLAY", "COLUMNS", "LINES", "LANG", "LANGUAGE"):
                env.pop(name, None)
            env.update(LC_ALL="C.UTF-8", TZ="UTC", HOME=home, TERM="dumb",
                       PATH=os.path.dirname(os.path.abspath(self.program.path)) + os.pathsep
                       + env.get("PATH", "/usr/bin:/bin"))
            for number, command, shown in examples:
                self.run_example(relative, number, command, shown, sandbox, env)
        finally:
            shutil.rmtree(root, ignore_errors=True)

    def run_example(self, relative, number, command, shown, sandbox, env):
        shown = list(shown)
        while shown and not shown[-1].strip():
            shown.pop()
        status_wanted = 0
        if shown:
            last = re.match(r"^\[exit status (\d+)\]\s*$", shown[-1])
            if last:
                status_wanted = int(last.group(1))
                shown.pop()
        first_line = command.split("\n")[0] + (" ..." if "\n" in command else "")
        try:
            output, status = run_in_terminal(command, sandbox, env, self.timeout)
        except subprocess.TimeoutExpired:
            self.fault(relative, number, f"example ran longer than {self.timeout:g} s and was stopped: $ {first_line}")
            return
        real = [line.rstrip() for line in output.split("\n")]
        while real and not real[-1]:
            real.pop()
        output_matches = not shown or matches(shown, real)
        if output_matches and status == status_wanted:
            return
        details = []
        if "\n" in command:
            details = [f"$ {line}" if i == 0 else f"  {line}" for i, line in enumerate(command.split("\n"))]
        if status != status_wanted:
            details.append(f"exit status {status}, the example shows {status_wanted}")
        if not output_matches:
            diff = list(difflib.unified_diff([s.rstrip() for s in shown], real, "shown", "real", lineterm="", n=2))
            if len(diff) > MAX_DIFF_LINES:
                diff = diff[:MAX_DIFF_LINES] + [f"... ({len(diff) - MAX_DIFF_LINES} more lines of the diff)"]
            details += diff
        else:
            details += ["output:" if real else "output: none"] + ["  " + line for line in real[:MAX_DIFF_LINES]]
        what = "output and exit status differ" if not output_matches and status != status_wanted else (
            "output differs" if not output_matches else "exit status differs")
        self.fault(relative, number, f"example's {what}: $ {first_line}", details)


def strip_prompt(command):
    return command[2:] if command.startswith("$ ") else command


def console_examples(block):
    """(line, command, shown output lines) of each "$ " line of a console block."""
    examples = []
    lines = block.lines
    i = 0
    while i < len(lines):
        number, text = lines[i]
        if not (text.startswith("$ ") or text == "$"):
            if text.strip():
                examples.append((number, None, [text]))  # output no command gives
            i += 1
            continue
        command = [text[2:]]
        i += 1
        while command[-1].endswith("\\") and i < len(lines):
            command.append(lines[i][1])
            i += 1
        shown = []
        while i < len(lines) and not (lines[i][1].startswith("$ ") or lines[i][1] == "$"):
            shown.append(lines[i][1])
            i += 1
        examples.append((number, "\n".join(command), shown))
    return examples


def line_pattern(shown):
    return re.compile(".*".join(re.escape(part) for part in shown.rstrip().split("...")), re.S)


def matches(shown, real):
    """Whether the real lines are the shown ones, a line "..." standing for any lines and
    "..." within a line for any text."""
    patterns = [None if s.strip() == "..." else line_pattern(s) for s in shown]
    # reachable[j]: the patterns so far can have taken the first j real lines.
    reachable = [True] + [False] * len(real)
    for pattern in patterns:
        after = [False] * (len(real) + 1)
        for j, ok in enumerate(reachable):
            if not ok:
                continue
            if pattern is None:
                for k in range(j, len(real) + 1):
                    after[k] = True
                break
            if j < len(real) and pattern.fullmatch(real[j]):
                after[j + 1] = True
        reachable = after
    return reachable[len(real)]


def run_in_terminal(command, cwd, env, timeout):
    """Runs the command with sh -c, its standard output and error a terminal's, as a
    person sees them; gives the text shown and the exit status."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    try:
        child = subprocess.Popen(["sh", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                 stdout=slave, stderr=slave, start_new_session=True)
    finally:
        os.close(slave)
    chunks = []
    deadline = time.monotonic() + timeout
    try:
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise subprocess.TimeoutExpired(command, timeout)
            ready, _, _ = select.select([master], [], [], left)
            if not ready:
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: every writer has closed the terminal
                break
            if not chunk:
                break
            chunks.append(chunk)
        status = child.wait(timeout=max(0.1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        try:
            os.killpg(child.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        child.wait()
        raise
    finally:
        os.close(master)
    # What the command left running in the background (a server, a sleep) ends with
    # it: the next example starts from the files alone.
    try:
        os.killpg(child.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    if status < 0:
        status = 128 - status
    text = b"".join(chunks).decode("utf-8", "replace").replace("\r\n", "\n")
    return "\n".join(overwrite_returns(line) for line in text.split("\n")), status


def overwrite_returns(line):
    """A line as a terminal leaves it where a carriage return wrote over its start."""
    if "\r" not in line:
        return line
    shown = []
    for part in line.split("\r"):
        shown[:len(part)] = part
    return "".join(shown)


def main(argv):
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # a reader that stops early, as head does, ends it quietly
    parser = argparse.ArgumentParser(description="Checks README.md and docs/*.md against the "
                                     "repository and the program.")
    parser.add_argument("source", help="the source folder (the repository's top)")
    parser.add_argument("vsktrans", help="the built vsktrans")
    parser.add_argument("demo", help="the built demo folder (build/demo/Vesko, made by target vesko_demo)")
    parser.add_argument("--timeout", type=float, default=60, help="seconds an example may take (60)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.source):
        print(f"check_docs.py: the source folder {args.source} does not exist", file=sys.stderr)
        return 2
    if not (os.path.isfile(args.vsktrans) and os.access(args.vsktrans, os.X_OK)):
        print(f"check_docs.py: the program {args.vsktrans} does not exist: build target vsktrans",
              file=sys.stderr)
        return 2
    if not os.path.isdir(args.demo):
        print(f"check_docs.py: the demo folder {args.demo} does not exist: build target vesko_demo "
              "(cmake --build build --target vesko_demo), which every build makes", file=sys.stderr)
        return 2
    try:
        checker = Checker(args.source, Program(os.path.abspath(args.vsktrans)), args.demo, args.timeout)
        faults = checker.run()
    except SystemExit as error:
        print(error, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault{'s' if len(faults) != 1 else ''} in the documentation")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
