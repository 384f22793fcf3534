#!/usr/bin/env python3
"""The documentation checker tried on small trees of markdown: each kind of
fault caught, at its line, and a clean tree passing.

    check_docs_test.py VSKTRANS [unittest's arguments]

The commands and options are the built program's own, so the trees use its
real ones (run, check, --code-page) and misspell them for the faults."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_docs.py")
VSKTRANS = None  # from the command line

# A repository that passes: the README's set-up commands, the scripts they
# name, the CI entry that runs the test command.
BASE = {
    "README.md": """\
        # Fixture

        ## Set-up on a fresh machine

            bash scripts/run.sh

        and the tests:

            bash scripts/test.sh

        ## Usage

        Read [the guide](docs/guide.md#first-steps).
        """,
    "scripts/run.sh": "echo run\n",
    "scripts/test.sh": "echo test\n",
    ".ci/run": """\
        #!/usr/bin/env bash
        # CI runs exactly the README's test command.
        set -euo pipefail
        cd "$(dirname "$0")/.."
        bash scripts/test.sh
        """,
    "docs/guide.md": "# Guide\n\n## First steps\n\nText.\n",
    "docs/picture.png": "not really a picture\n",
}

# The built demo folder, small: the windows' program beside the forms must not
# reach the sandbox.
DEMO = {
    "MAINFORM.DFM": "form\n",
    "Dialogs/ABOUTBOX.DFM": "about\n",
    "VSKLANG.GER": "[Form1]\n",
    "vsktranslator": "#!/bin/sh\necho the windows\n",
}

CLEAN = """\
    # A clean page

    ## Usage

    ## Usage

    Links: [guide](guide.md), [heading](guide.md#first-steps), [here](#a-clean-page),
    [the second one](#usage-1), [a folder](../scripts/), [web](https://example.org/x#y),
    [mail](mailto:someone@example.org), ![a picture](picture.png "its title"),
    [a link over
    two lines](guide.md), [referenced][ref].

    [ref]: guide.md#first-steps

    Files: `scripts/run.sh`, `scripts/`, `docs/guide.md:3`, `docs/*.md`, build outputs
    `build/cli/vsktrans` and `dist/x.deb`, the user's `/usr/bin/vsktrans` and `C:\\Vesko`, a
    message `vsktrans run: unknown option --codepage (did you mean --code-page?)` and
    `vsktrans: unknown command 'chek'`, a command `vsktrans run --help` and one
    over a line end, `vsktrans check
    --json`, a program named: `vsktrans`, `vsktrans(1)`.

        vsktrans tobinary [--into ORIGINAL.dfm] IN.txt OUT.dfm   # back to a form file
        vsktrans export --format po|xliff|tmx LANGUAGE_FILE FOLDER OUT
        vsktrans template --pseudo [--code-page N] FOLDER
        vsktrans COMMAND --help
        vsktrans --version
        vsktrans totext -- -FORM.DFM out.txt
        vsktrans totext MAINFORM.DFM - | less
        bash scripts/run.sh

    1. In a list:

           vsktrans run --code-page 1251 VSKLANG.NEW /opt/vesko

       and its prose goes on
         with an indented line that is no code.

    - An item

        vsktrans frob, in the item's second paragraph, is prose, no command shown.

    ```sh
    vsktrans check VSKLANG.NEW \\
        --json /opt/vesko
    ```

    ```ini
    vsktrans chek is no command here: this block is no shell's
    ```

    ```console
    $ printf 'first\\nsecond\\nthird\\nlast\\n'
    first
    ...
    last
    $ echo 'took 0.25 s'
    took ... s
    $ printf 'a\\nb\\n'; exit 3
    ...
    [exit status 3]
    $ echo one \\
        two
    one two
    $ echo kept > state.txt
    $ cat state.txt
    kept
    $ ls -1 vesko vesko/Dialogs
    vesko:
    Dialogs
    MAINFORM.DFM
    VSKLANG.GER

    vesko/Dialogs:
    ABOUTBOX.DFM
    $ echo "$LC_ALL $TZ ${DISPLAY-no display} ${WAYLAND_DISPLAY-none}"
    C.UTF-8 UTC no display none
    $ (sleep 1; echo late > late.txt) > /dev/null 2>&1 &
    $ sleep 2; cat late.txt
    ...
    [exit status 1]
    $ command -v vsktrans
    ...vsktrans
    $ vsktrans --version
    vsktrans (Vesko Translator) ...
    ...
    $ true
    ```
    """

# Each case: the files that differ from BASE (None: removed), the extra
# arguments, and the faults expected: (file, a text of the line it is
# reported at, a text of the message). No other fault may be reported.
CASES = [
    ("clean", {"docs/clean.md": CLEAN}, [], []),
    ("broken link and picture", {"docs/page.md": """\
        # Page

        A [missing page](missing.md) and a ![missing picture](gone.png),
        a [link out](../../outside.md).
        """}, [], [
        ("docs/page.md", "[missing page]", "missing.md: docs/missing.md does not exist"),
        ("docs/page.md", "[missing page]", "gone.png: docs/gone.png does not exist"),
        ("docs/page.md", "[link out]", "leads out of the repository"),
    ]),
    ("bad anchor", {"docs/page.md": """\
        # Page

        ## Two words

        [Here](#two-word), [there](guide.md#first-step), [the README](../README.md#set-up).
        """}, [], [
        ("docs/page.md", "[Here]", "docs/page.md has no heading #two-word (did you mean #two-words?)"),
        ("docs/page.md", "[Here]", "docs/guide.md has no heading #first-step"),
        ("docs/page.md", "[Here]", "README.md has no heading #set-up"),
    ]),
    ("missing backticked file", {"docs/page.md": """\
        # Page

        Run `scripts/gone.sh`, read `docs/pictures/` and `docs/*.txt`;
        `guide.md` alone is no path of the repository.
        """}, [], [
        ("docs/page.md", "Run", "`scripts/gone.sh`: scripts/gone.sh does not exist"),
        ("docs/page.md", "Run", "`docs/pictures/`: docs/pictures does not exist"),
        ("docs/page.md", "Run", "`docs/*.txt` names no file of the repository"),
    ]),
    ("unknown vsktrans command", {"docs/page.md": """\
        # Page

            vsktrans chek VSKLANG.NEW /opt/vesko

        The check, `vsktrans chek`, in prose.
        """}, [], [
        ("docs/page.md", "vsktrans chek VSKLANG", "unknown vsktrans command 'chek' (did you mean check?)"),
        ("docs/page.md", "in prose", "unknown vsktrans command 'chek'"),
    ]),
    ("unknown option", {"docs/page.md": """\
        # Page

            vsktrans run --codepage 1250 VSKLANG.NEW /opt/vesko
            vsktrans --verison
            vsktrans tobinary [--inot ORIGINAL.dfm] IN.txt OUT.dfm

        ```sh
        vsktrans check -q VSKLANG.NEW \\
            --jsn /opt/vesko
        ```

        Or `vsktrans template --pseudo --form OLD FOLDER`.
        """}, [], [
        ("docs/page.md", "--codepage", "vsktrans run --help lists no option --codepage (did you mean --code-page?)"),
        ("docs/page.md", "--verison", "vsktrans --help lists no option --verison (did you mean --version?)"),
        ("docs/page.md", "--inot", "vsktrans tobinary --help lists no option --inot (did you mean --into?)"),
        ("docs/page.md", "-q VSKLANG", "vsktrans check --help lists no option -q"),
        ("docs/page.md", "-q VSKLANG", "vsktrans check --help lists no option --jsn (did you mean --json?)"),
        ("docs/page.md", "Or `", "vsktrans template --help lists no option --form (did you mean --from?)"),
    ]),
    ("missing or broken script", {"scripts/broken.sh": "if true; then\n  echo never closed\n",
                                  "docs/page.md": """\
        # Page

            bash scripts/gone.sh --fast
            scripts/broken.sh

        Or `bash tools/elsewhere.sh`.
        """}, [], [
        ("docs/page.md", "gone.sh", "the script scripts/gone.sh does not exist"),
        ("docs/page.md", "broken.sh", "bash -n refuses the script scripts/broken.sh"),
        ("docs/page.md", "Or `", "the script tools/elsewhere.sh does not exist"),
    ]),
    ("example whose output differs", {"docs/page.md": """\
        # Page

        ```console
        $ printf 'one\\ntwo\\n'
        one
        three
        $ echo 'took 0.25 s'
        took ... min
        $ printf 'a\\nb\\nc\\n'
        a
        c
        $ printf 'x\\ny\\nz\\n'
        x
        ...
        y
        $ echo one \\
            two
        one
        ```
        """}, [], [
        ("docs/page.md", "$ printf 'one", "output differs"),
        ("docs/page.md", "$ echo 'took", "output differs"),
        ("docs/page.md", "$ printf 'a\\nb\\nc\\n'", "output differs"),
        ("docs/page.md", "$ printf 'x", "output differs"),
        ("docs/page.md", "$ echo one", "output differs: $ echo one \\ ..."),
    ]),
    ("example whose status differs", {"docs/page.md": """\
        # Page

        ```console
        $ vsktrans chek
        ...
        $ exit 3
        [exit status 2]
        $ true
        [exit status 1]
        $ sh -c 'echo wrong; exit 4'
        right
        ```
        """}, [], [
        ("docs/page.md", "$ vsktrans chek", "exit status differs"),
        ("docs/page.md", "$ exit 3", "exit status differs"),
        ("docs/page.md", "$ true", "exit status differs"),
        ("docs/page.md", "$ sh -c", "output and exit status differ"),
    ]),
    ("console output that no command gives", {"docs/page.md": """\
        # Page

        ```console
        Language file: VSKLANG.GER

        $ echo checked
        checked
        ```
        """}, [], [
        ("docs/page.md", "Language file", "shows this line before its first \"$ \" command, so nothing checks it"),
    ]),
    ("a fresh sandbox per document", {
        "docs/a.md": "# A\n\n```console\n$ echo left > note.txt\n$ cat note.txt\nleft\n```\n",
        "docs/b.md": "# B\n\n```console\n$ cat note.txt\n...\n[exit status 1]\n$ cat note.txt\n```\n",
    }, [], [
        ("docs/b.md", "$ cat note.txt\n```", "exit status differs"),
    ]),
    ("example that runs too long", {"docs/page.md": """\
        # Page

        ```console
        $ sleep 30
        $ echo after
        after
        ```
        """}, ["--timeout", "1"], [
        ("docs/page.md", "$ sleep", "example ran longer than 1 s and was stopped"),
    ]),
    ("set-up section with a third command", {"README.md": """\
        # Fixture

        ## Set-up

            sudo apt-get install cmake
            bash scripts/run.sh
            bash scripts/test.sh
        """}, [], [
        ("README.md", "apt-get", "the Set-up section shows exactly the commands bash scripts/run.sh and "
                                 "bash scripts/test.sh, not this one too: sudo apt-get install cmake"),
    ]),
    ("set-up section without the test command, CI running more", {
        "README.md": "# Fixture\n\n## Set-up\n\n```sh\nbash scripts/run.sh\n```\n",
        ".ci/run": "#!/bin/sh\ncd build && make\nbash scripts/test.sh\nbash scripts/run.sh\n"}, [], [
        ("README.md", "## Set-up", "the Set-up section does not show the command bash scripts/test.sh"),
        (".ci/run", "make", "runs the README's test command, bash scripts/test.sh, and nothing else: not make"),
        (".ci/run", "run.sh", "runs the README's test command, bash scripts/test.sh, and nothing else: "
                              "not bash scripts/run.sh"),
    ]),
    ("no set-up section", {"README.md": "# Fixture\n\n## Install\n\n    bash scripts/run.sh\n"}, [], [
        ("README.md", "# Fixture", "README.md has no \"Set-up\" section"),
    ]),
    ("the Windows README's commands", {"packaging/README-windows.txt.in": """\
        Vesko Translator @PROJECT_VERSION@ for Windows

          vsktrans.exe       the same translation for the command line

               vsktrans run VSKLANG.NEW C:\\Vesko
               vsktrans chek VSKLANG.NEW C:\\Vesko

        Every command says more with --help, e.g. "vsktrans check
        --hlp".
        """}, [], [
        ("packaging/README-windows.txt.in", "chek", "unknown vsktrans command 'chek'"),
        ("packaging/README-windows.txt.in", "e.g.", "vsktrans check --help lists no option --hlp"),
    ]),
]


def write_tree(root, files):
    for path, content in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(content))


def line_holding(content, text):
    content = textwrap.dedent(content)
    offset = content.find(text)
    if offset < 0:
        raise AssertionError(f"the fixture holds no {text!r}")
    return content.count("\n", 0, offset) + 1


FAULT_LINE = re.compile(r"^(\S+):(\d+): (.*)$")


class CheckDocsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-docs-test-")
        self.demo = os.path.join(self.root, "demo")
        write_tree(self.demo, DEMO)
        os.chmod(os.path.join(self.demo, "vsktranslator"), 0o755)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def check(self, files, args=(), demo=None, source=None):
        """Checks BASE changed by files, in a tree of its own unless source names one."""
        tree = dict(BASE)
        tree.update(files)
        source = source or tempfile.mkdtemp(prefix="source-", dir=self.root)
        write_tree(source, {p: c for p, c in tree.items() if c is not None})
        done = subprocess.run([sys.executable, CHECKER, *args, source, VSKTRANS, demo or self.demo],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)
        return tree, done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")

    def test_each_fault_is_reported_at_its_line(self):
        for name, files, args, expected in CASES:
            with self.subTest(name):
                tree, status, out, err = self.check(files, args)
                reported = [FAULT_LINE.match(l).groups() for l in out.splitlines() if FAULT_LINE.match(l)]
                wanted = [(path, str(line_holding(tree[path], where)), what) for path, where, what in expected]
                self.assertEqual(sorted((p, l) for p, l, _ in reported), sorted((p, l) for p, l, _ in wanted),
                                 out + err)
                for path, line, what in wanted:
                    self.assertTrue(any(p == path and l == line and what in m for p, l, m in reported),
                                    f"no fault {path}:{line}: ...{what}... in\n{out}")
                self.assertEqual(status, 1 if expected else 0, out + err)
                self.assertEqual(err, "")
                if expected:
                    self.assertIn(f"{len(expected)} fault", out.splitlines()[-1])
                else:
                    self.assertEqual(out, "")

    def test_a_failing_example_shows_the_command_the_difference_and_the_status(self):
        _, status, out, _ = self.check({"docs/page.md": """\
            # Page

            ```console
            $ printf 'one\\ntwo\\n'; \\
              exit 2
            one
            three
            ```
            """})
        self.assertEqual(status, 1)
        self.assertIn("docs/page.md:4: example's output and exit status differ: $ printf 'one\\ntwo\\n'; \\ ...", out)
        for shown in ["    $ printf 'one\\ntwo\\n'; \\", "      exit 2", "    exit status 2, the example shows 0",
                      "    --- shown", "    +++ real", "    -three", "    +two"]:
            self.assertIn(shown + "\n", out)

    def test_a_file_git_does_not_track_is_no_file_of_the_repository(self):
        if shutil.which("git") is None:
            self.skipTest("git not found")
        source = tempfile.mkdtemp(prefix="source-", dir=self.root)
        write_tree(source, BASE)
        git = ["git", "-C", source, "-c", "user.name=t", "-c", "user.email=t@example.org"]
        subprocess.run(git + ["init", "-q"], check=True)
        subprocess.run(git + ["add", "."], check=True)
        subprocess.run(git + ["commit", "-qm", "base"], check=True)
        _, status, out, _ = self.check({"docs/new.md": "# New\n\nSee [notes](notes.txt), `docs/notes.txt`.\n",
                                        "docs/notes.txt": "not added\n"}, source=source)
        self.assertEqual(status, 1)
        # docs/new.md itself is read although untracked: the checker reads the docs as they stand.
        self.assertIn("docs/new.md:3: the link notes.txt: docs/notes.txt is not in the repository "
                      "(git does not track it)", out)
        self.assertIn("docs/new.md:3: `docs/notes.txt`: docs/notes.txt is not in the repository", out)

    def test_a_missing_demo_folder_stops_the_check_naming_its_target(self):
        _, status, out, err = self.check({}, demo=os.path.join(self.root, "no-demo"))
        self.assertEqual(status, 2)
        self.assertIn("no-demo does not exist: build target vesko_demo", err)


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isfile(sys.argv[1]):
        sys.exit("usage: check_docs_test.py VSKTRANS [unittest's arguments]")
    VSKTRANS = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
