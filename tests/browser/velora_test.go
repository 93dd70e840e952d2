package browsertest

// End to end through the velora program itself: projects made by `velora new`
// from the frontend and fullstack templates, built and served the way a user
// does, and used in the browser.

import (
	"fmt"
	"net/http"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"syscall"
	"testing"
	"time"
)

// veloraPath is the velora program under test: $VELORA, else the dev build.
func veloraPath(t *testing.T) string {
	t.Helper()
	path := os.Getenv("VELORA")
	if path == "" {
		path = filepath.Join(repoRoot, "build", "dev", "velora")
	}
	if _, err := os.Stat(path); err != nil {
		t.Skipf("velora not built: %v", err)
	}
	return path
}

// velora runs one velora command in dir and returns its standard output.
func velora(t *testing.T, dir string, args ...string) string {
	t.Helper()
	cmd := exec.Command(veloraPath(t), args...)
	cmd.Dir = dir
	out, err := cmd.Output()
	if err != nil {
		stderr := ""
		if exit, ok := err.(*exec.ExitError); ok {
			stderr = string(exit.Stderr)
		}
		t.Fatalf("velora %s: %v\n%s%s", strings.Join(args, " "), err, out, stderr)
	}
	return string(out)
}

// startServer starts a long-running program in dir, waits until url answers and
// stops the program (SIGTERM, then SIGKILL) when the test ends.
func startServer(t *testing.T, dir, url string, name string, args ...string) {
	t.Helper()
	cmd := exec.Command(name, args...)
	cmd.Dir = dir
	logFile := filepath.Join(t.TempDir(), "server.log")
	log, err := os.Create(logFile)
	if err != nil {
		t.Fatal(err)
	}
	cmd.Stdout, cmd.Stderr = log, log
	if err := cmd.Start(); err != nil {
		t.Fatal(err)
	}
	done := make(chan error, 1)
	go func() { done <- cmd.Wait() }()
	t.Cleanup(func() {
		_ = cmd.Process.Signal(syscall.SIGTERM)
		select {
		case <-done:
		case <-time.After(10 * time.Second):
			_ = cmd.Process.Kill()
			<-done
		}
		log.Close()
	})
	deadline := time.Now().Add(60 * time.Second)
	for time.Now().Before(deadline) {
		if response, err := http.Get(url); err == nil {
			response.Body.Close()
			return
		}
		time.Sleep(100 * time.Millisecond)
	}
	content, _ := os.ReadFile(logFile)
	t.Fatalf("%s did not answer at %s:\n%s", name, url, content)
}

// paragraphWithText waits for a paragraph holding exactly text and returns nothing.
func (b *tab) waitParagraph(text string) {
	b.t.Helper()
	b.waitFor(fmt.Sprintf(`[...document.querySelectorAll('p')].some(p => p.textContent === %s)`, jsString(text)))
}

func TestFrontendTemplateThroughVeloraRun(t *testing.T) {
	work := t.TempDir()
	if out := velora(t, work, "new", "loja", "--frontend"); out != "Projeto criado: loja\n" {
		t.Fatalf("new: %q", out)
	}
	project := filepath.Join(work, "loja")
	startServer(t, project, "http://127.0.0.1:3000/", veloraPath(t), "run")

	page := open(t, "http://127.0.0.1:3000/", "")
	page.waitFor(`document.title === "Velora"`)
	page.waitParagraph("Olá, Velora!")
	page.click("button")
	page.waitParagraph("Você clicou!")
	if got := eval[string](page, `document.querySelector('button').textContent`); got != "Clique aqui" {
		t.Errorf("button text %q", got)
	}
}

func TestFullstackTemplateThroughVeloraBuild(t *testing.T) {
	work := t.TempDir()
	velora(t, work, "new", "painel", "--fullstack")
	project := filepath.Join(work, "painel")
	executable := filepath.Join(project, "build", "painel.exe")
	if out := velora(t, project, "build"); out != "Compilado: "+executable+"\n" {
		t.Fatalf("build: %q", out)
	}
	for _, asset := range []string{"app.wasm", "wasm_exec.js", "index.html", "style.css"} {
		if _, err := os.Stat(filepath.Join(project, "build", "web", asset)); err != nil {
			t.Errorf("build/web/%s: %v", asset, err)
		}
	}
	startServer(t, project, "http://127.0.0.1:8080/api/status", executable)

	page := open(t, "http://127.0.0.1:8080/", "")
	page.waitFor(`document.title === "Velora Full Stack"`)
	page.waitText("title", "Velora Full Stack")
	page.waitText("result", "Pronto")
	page.click("#load")
	page.waitFor(`(document.getElementById("result") || {}).textContent.includes("Velora Full Stack")`)
	if got := page.text("result"); got != `{"message":"Velora Full Stack"}` {
		t.Errorf("result shows %q", got)
	}
}
