#!/usr/bin/python3
"""The editor used in a real browser (Chromium through WebDriver), as a
translator uses it: open a form, click a button's text, type a text too long
and see it marked, shorten it, save, and find the language file changed in
that entry alone; a second form's list item and hint; a save refused after
the file changed on disk.

usage: edit_chromium_test.py VSKTRANS [SCREENSHOT_FOLDER]
Exit status 77 (skipped) where Chromium, its driver or selenium is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(77)

DIALOG = """object Dialog: TForm
  Caption = 'Options'
  ClientHeight = 120
  ClientWidth = 260
  Font.Height = -11
  Font.Name = 'Arial'
  object Go: TButton
    Left = 8
    Top = 80
    Width = 75
    Height = 25
    Caption = '&Go'
    Hint = 'Start it'
  end
  object Stop: TButton
    Left = 96
    Top = 80
    Width = 75
    Height = 25
    Caption = 'Stop'
  end
  object Title: TLabel
    Left = 8
    Top = 8
    Width = 60
    Height = 14
    Caption = 'Name:'
  end
end
"""

CUSTOMERS = """object Customers: TForm
  Caption = 'Customers'
  ClientHeight = 160
  ClientWidth = 240
  Font.Height = -11
  Font.Name = 'Arial'
  object Kinds: TListBox
    Left = 8
    Top = 8
    Width = 150
    Height = 60
    Items.Strings = (
      'Private'
      'Business')
  end
  object Ok: TButton
    Left = 8
    Top = 100
    Width = 75
    Height = 25
    Caption = 'OK'
    Hint = 'Take the customer'
  end
end
"""

# UTF-8 with its mark, CR LF, comments, a blank line, a translation to review: every
# byte that is not edited must stay.
LANGUAGE = (
    "\ufeff; German, by hand \u00e4\r\n"
    "[Dialog]\r\n"
    ";~ source: &Go\r\n"
    "Go.Caption=&Los\r\n"
    ";~ fuzzy: the form's text changed: check the translation, then delete this line and the next\r\n"
    ";~ previous: Halt\r\n"
    ";~ source: Stop\r\n"
    "Stop.Caption=Halt\r\n"
    "; new\r\n"
    ";   Title.Caption=Kundenname:\r\n"
    ";~ source: Name:\r\n"
    "Title.Caption=Name:\r\n"
    "\r\n"
    "[Customers]\r\n"
    ";~ source: Private\r\n"
    "Kinds.Item1=Privat\r\n"
    ";~ source: Business\r\n"
    "Kinds.Item2=Business\r\n"
).encode("utf-8")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    vsktrans = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("skipped: chromium or chromium-driver is not installed")
        return 77
    work = tempfile.mkdtemp(prefix="vsk-edit-test-")
    server = None
    browser = None
    try:
        forms = os.path.join(work, "inst")
        os.makedirs(os.path.join(forms, "sub"))
        for name, text in (("DIALOG", DIALOG), ("sub/CUSTOMERS", CUSTOMERS)):
            txt = os.path.join(work, os.path.basename(name) + ".txt")
            with open(txt, "wb") as f:
                f.write(text.replace("\n", "\r\n").encode("cp1252"))
            subprocess.run([vsktrans, "tobinary", txt, os.path.join(forms, name + ".DFM")], check=True)
        language = os.path.join(work, "VSKLANG.GER")
        with open(language, "wb") as f:
            f.write(LANGUAGE)

        server = subprocess.Popen([vsktrans, "edit", "--no-browser", language, forms], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        address = server.stdout.readline().strip()
        assert address.startswith("http://127.0.0.1:") and "/?token=" in address, address

        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        options.add_argument("--headless=new")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.add_argument("--window-size=1600,1000")
        browser = webdriver.Chrome(service=Service(driver_path), options=options)
        wait = WebDriverWait(browser, 10)
        browser.get(address)
        # The token went into a cookie and out of the address.
        wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#forms li"))
        assert "token" not in browser.current_url, browser.current_url

        def open_form(path):
            for li in browser.find_elements(By.CSS_SELECTOR, "#forms li"):
                if li.text.splitlines()[0] == path:
                    li.click()
                    wait.until(lambda b: path in b.find_element(By.ID, "title").text)
                    return
            raise AssertionError("no form " + path)

        def text_in_window(key):
            return wait.until(lambda b: b.find_element(
                By.CSS_SELECTOR, '#translated [data-vsk-key="%s"]' % key))

        def click(css):
            # The page redraws the window on each answer: an element found
            # just before may be gone.
            def attempt(b):
                try:
                    b.find_element(By.CSS_SELECTOR, css).click()
                    return True
                except (StaleElementReferenceException, NoSuchElementException):
                    return False
            wait.until(attempt)

        def edit_text(key):
            click('#translated [data-vsk-key="%s"]' % key)
            wait.until(lambda b: key in b.find_element(By.ID, "ekey").text)

        def accept_edit():
            browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]").send_keys(Keys.CONTROL, Keys.ENTER)
            wait.until(lambda b: b.find_element(By.ID, "editor").get_attribute("hidden"))

        def cancel_edit():
            browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]").send_keys(Keys.ESCAPE)
            wait.until(lambda b: b.find_element(By.ID, "editor").get_attribute("hidden"))

        def verdict_is(word):
            wait.until(lambda b: b.find_element(By.CSS_SELECTOR, "[data-vsk-role=verdict]").get_attribute(
                "data-verdict") == word)

        def retype(text):
            field = browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]")
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(text)
            return field

        def file_bytes():
            with open(language, "rb") as f:
                return f.read()

        def saved():
            button = browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=save]")
            wait.until(lambda b: "unsaved" in button.text)
            button.click()
            wait.until(lambda b: button.text == "Save" and "Saved" in b.find_element(By.ID, "status").text)

        # A button's text, too long, then short enough.
        open_form("DIALOG.DFM")
        edit_text("Go.Caption")
        field = wait.until(lambda b: b.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]"))
        assert field.get_attribute("value") == "&Los"
        retype("&Los geht es jetzt wirklich")
        verdict_is("overflow")
        marked = text_in_window("Go.Caption")
        assert "mark-overflow" in marked.get_attribute("class"), marked.get_attribute("outerHTML")
        verdict = browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=verdict]").text
        assert "px" in verdict, verdict
        if shots:
            browser.save_screenshot(os.path.join(shots, "editor-overflow.png"))
        retype("&Start")
        verdict_is("fits")
        assert "mark-overflow" not in text_in_window("Go.Caption").get_attribute("class")
        accept_edit()
        wait.until(lambda b: "1 unsaved" in b.find_element(By.CSS_SELECTOR, "[data-vsk-role=save]").text)
        before = file_bytes()
        saved()
        expected = before.replace(b"Go.Caption=&Los\r\n", b"Go.Caption=&Start\r\n")
        assert file_bytes() == expected, file_bytes()

        # A value the code page cannot hold is refused, naming the character.
        edit_text("Stop.Caption")
        retype("Stop \u0150")
        wait.until(lambda b: "U+0150" in b.find_element(By.CSS_SELECTOR, "[data-vsk-role=refusal]").text)
        # The carried translation whose source changed: kept with one action,
        # its review mark gone and its source the form's text now.
        retype("Halt")
        cancel_edit()
        edit_text("Stop.Caption")
        click("[data-vsk-role=keep-carried]")
        before = file_bytes()
        saved()
        expected = before.replace(
            b";~ fuzzy: the form's text changed: check the translation, then delete this line and the next\r\n"
            b";~ previous: Halt\r\n", b"")
        assert file_bytes() == expected, file_bytes()

        # Tab goes to the next text of the window.
        edit_text("Go.Caption")
        browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]").send_keys(Keys.TAB)
        wait.until(lambda b: "Go.Hint" in b.find_element(By.ID, "ekey").text)
        cancel_edit()

        # F8: the next text still to do (a hint without an entry, then a
        # text still the form's own); the template's suggestion taken with
        # one action.
        edit_text("Go.Caption")
        browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]").send_keys(Keys.F8)
        wait.until(lambda b: "Go.Hint" in b.find_element(By.ID, "ekey").text)
        browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]").send_keys(Keys.F8)
        wait.until(lambda b: "Title.Caption" in b.find_element(By.ID, "ekey").text)
        click("[data-vsk-role=suggestion]")
        before = file_bytes()
        saved()
        assert file_bytes() == before.replace(b"Title.Caption=Name:\r\n", b"Title.Caption=Kundenname:\r\n"), file_bytes()

        # The second form: a list item in the picture, a hint from the list.
        open_form("sub/CUSTOMERS.DFM")
        edit_text("Kinds.Item2")
        retype("Gesch\u00e4ftlich")
        verdict_is("unmeasured")
        accept_edit()
        click('#texts tr[data-vsk-key="Ok.Hint"]')
        wait.until(lambda b: "Ok.Hint" in b.find_element(By.ID, "ekey").text)
        retype("Den Kunden nehmen")
        accept_edit()
        if shots:
            edit_text("Ok.Caption")
            retype("Einverstanden, weiter")
            verdict_is("overflow")
            browser.save_screenshot(os.path.join(shots, "editor-list.png"))
            cancel_edit()
        before = file_bytes()
        saved()
        expected = before.replace(
            b";~ source: Business\r\nKinds.Item2=Business\r\n",
            b";~ source: Business\r\nKinds.Item2=Gesch\xc3\xa4ftlich\r\n"
            b";~ source: Take the customer\r\nOk.Hint=Den Kunden nehmen\r\n")
        assert file_bytes() == expected, file_bytes()

        # Another editor changes the file: the save is refused, the choice
        # to reload offered, their file left as they wrote it.
        edit_text("Ok.Caption")
        retype("Gut")
        accept_edit()
        theirs = file_bytes().replace(b"Kinds.Item1=Privat", b"Kinds.Item1=Privatkunde")
        time.sleep(0.05)
        with open(language, "wb") as f:
            f.write(theirs)
        browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=save]").click()
        conflict = wait.until(lambda b: b.find_element(By.CSS_SELECTOR, "[data-vsk-role=conflict]"))
        wait.until(lambda b: conflict.is_displayed())
        assert "changed on disk" in conflict.text, conflict.text
        assert file_bytes() == theirs
        if shots:
            browser.save_screenshot(os.path.join(shots, "editor-conflict.png"))
        browser.find_element(By.CSS_SELECTOR, "[data-vsk-role=reload]").click()
        wait.until(lambda b: "Reloaded" in b.find_element(By.ID, "status").text)
        text_in_window("Kinds.Item1")
        assert "Privatkunde" in text_in_window("Kinds.Item1").text
        assert file_bytes() == theirs
        print("editor in Chromium: all steps passed")
        return 0
    finally:
        if browser:
            browser.quit()
        if server:
            server.terminate()
            try:
                _, err = server.communicate(timeout=10)
                sys.stderr.write(err)
            except subprocess.TimeoutExpired:
                server.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
