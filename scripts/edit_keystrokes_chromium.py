#!/usr/bin/python3
"""Times keystrokes in a running `vsktrans edit` as a person makes them, in
Chromium through WebDriver: from one key typed into the editor field to the
window drawn anew in the page and the verdict shown (the WebDriver's own
round trips included). Prints the median, the 95th percentile and the
slowest, in milliseconds. Exit status 77 when selenium or the driver is
missing.

usage: edit_keystrokes_chromium.py ADDRESS KEYSTROKES"""
import os
import shutil
import statistics
import sys
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    sys.exit(77)


def main():
    address, count = sys.argv[1], int(sys.argv[2])
    chromium = shutil.which("chromium")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        return 77
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    options.add_argument("--headless=new")
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_argument("--window-size=1600,1000")
    b = webdriver.Chrome(service=Service(driver), options=options)
    try:
        wait = WebDriverWait(b, 30)
        b.get(address)
        items = wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#forms li"))
        items[0].click()
        wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, '#translated .k-button [data-vsk-key]'))
        b.find_element(By.CSS_SELECTOR, '#translated .k-button [data-vsk-key]').click()
        field = wait.until(lambda b: b.find_element(By.CSS_SELECTOR, "[data-vsk-role=editor]"))
        editor = b.find_element(By.ID, "editor")
        wait.until(lambda b: editor.get_attribute("data-measured"))
        drawn = len(b.find_elements(By.CSS_SELECTOR, "#translated .c"))
        # Polled every 2 ms, not the half second WebDriverWait takes by default.
        quick = WebDriverWait(b, 10, poll_frequency=0.002)
        times, shown = [], []
        for i in range(count):
            before = editor.get_attribute("data-measured")
            start = time.perf_counter()
            field.send_keys("abcdefghij"[i % 10])
            quick.until(lambda b: editor.get_attribute("data-measured") != before)
            times.append((time.perf_counter() - start) * 1000)
            shown.append(float(editor.get_attribute("data-shown-after")))
        times.sort()
        shown.sort()
        print("in Chromium, %d controls drawn: keystroke (the input event) -> the frame showing the redrawn window and "
              "verdict, timed by the page: median %.1f ms, 95th percentile %.1f ms, slowest %.1f ms"
              % (drawn, statistics.median(shown), shown[int(len(shown) * 0.95) - 1], shown[-1]))
        print("the same through WebDriver (its send_keys and polling included): median %.1f ms, "
              "95th percentile %.1f ms, slowest %.1f ms (%d keystrokes)"
              % (statistics.median(times), times[int(len(times) * 0.95) - 1], times[-1], len(times)))
    finally:
        b.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
