// The review page: a click on a laboratory, a cell mean or a result asks for a reason and
// excludes it; a click on an exclusion takes it back. After each change, and whenever another
// browser has changed the state, the figures are fetched again and put in place.
"use strict";

const statusLine = () => document.getElementById("status");

function say(text, isError) {
  const s = statusLine();
  s.textContent = text;
  s.className = isError ? "error" : "";
}

function revision() {
  const c = document.getElementById("content");
  return c ? c.dataset.revision : "";
}

async function refresh() {
  const response = await fetch("/content", { cache: "no-store" });
  if (!response.ok) throw new Error("the figures could not be fetched (" + response.status + ")");
  const html = await response.text();
  const template = document.createElement("template");
  template.innerHTML = html;
  const fresh = template.content.getElementById("content");
  document.getElementById("content").replaceWith(fresh);
}

function describe(t) {
  let d = "laboratory " + t.laboratory;
  if (t.material !== null) d += ", material " + t.material;
  if (t.replicate !== null) d += ", replicate " + t.replicate;
  return d;
}

async function send(method, body) {
  const response = await fetch("/api/exclusions", {
    method: method,
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) {
    let message = text;
    try { message = JSON.parse(text).error || text; } catch (e) { /* plain text */ }
    throw new Error(message);
  }
  await refresh();
}

function targetOf(button) {
  const d = button.dataset;
  return {
    laboratory: d.lab,
    material: d.material === "" ? null : d.material,
    replicate: d.replicate === "" ? null : d.replicate,
  };
}

let pending = null;

function askReason(target) {
  pending = target;
  const dialog = document.getElementById("reason-dialog");
  document.getElementById("reason-target").textContent = describe(target);
  const input = document.getElementById("reason");
  input.value = "";
  dialog.showModal();
  input.focus();
}

document.addEventListener("click", async (event) => {
  const button = event.target.closest("button[data-action]");
  if (!button) return;
  const target = targetOf(button);
  if (button.dataset.action === "exclude") {
    askReason(target);
    return;
  }
  try {
    await send("DELETE", target);
    say("Taken back: " + describe(target) + ".", false);
  } catch (e) {
    say(e.message, true);
  }
});

document.addEventListener("DOMContentLoaded", () => {
  const dialog = document.getElementById("reason-dialog");
  document.getElementById("reason-cancel").addEventListener("click", () => {
    pending = null;
    dialog.close();
  });
  document.getElementById("reason-form").addEventListener("submit", async (event) => {
    event.preventDefault();
    const target = pending;
    const reason = document.getElementById("reason").value.trim();
    if (!target || reason === "") return;
    pending = null;
    dialog.close();
    try {
      await send("POST", Object.assign({}, target, { reason: reason }));
      say("Excluded: " + describe(target) + ".", false);
    } catch (e) {
      say(e.message, true);
    }
  });
  // Another browser may change the exclusions: look for a new revision every two seconds.
  setInterval(async () => {
    try {
      const response = await fetch("/api/revision", { cache: "no-store" });
      if (!response.ok) return;
      const r = await response.json();
      if (String(r.revision) !== revision() && !dialog.open) await refresh();
    } catch (e) {
      /* the server has stopped; the page keeps what it shows */
    }
  }, 2000);
});
