package browsertest

import (
	"fmt"
	"reflect"
	"strings"
	"testing"
	"time"

	"github.com/chromedp/chromedp"
)

// markup looks like HTML with a script hook; the page must show it as text.
const markup = `<b id="injetado">negrito</b><img src=x onerror="window.__injetado=1">`

// node describes one element of the page for comparison.
type node struct {
	Tag, ID, Text, Type, For, Placeholder, Href string
	Kids                                        []node
}

// describeBody lists the elements of the body (its scripts left out) as
// nodes; Text is set on elements without child elements only, so markup that
// became elements shows up as children instead of text.
const describeBody = `(() => {
  const describe = el => ({
    Tag: el.tagName.toLowerCase(), ID: el.id,
    Text: el.children.length ? '' : el.textContent,
    Type: el.getAttribute('type') || '', For: el.getAttribute('for') || '',
    Placeholder: el.getAttribute('placeholder') || '', Href: el.getAttribute('href') || '',
    Kids: el.children.length ? [...el.children].map(describe) : undefined,
  });
  return [...document.body.children].filter(el => el.tagName !== 'SCRIPT').map(describe);
})()`

func TestElementCreation(t *testing.T) {
	t.Parallel()
	url := build(t, "elements", `package main

import "velapp/stdlib/web"

const markup = `+"`"+markup+"`"+`

func main() {
	web.Title("Título " + markup)
	web.Text("texto " + markup)
	web.Button("botão " + markup, func() {})
	web.Box("", "caixa")
	web.Heading("caixa", "titulo", "h " + markup)
	web.Paragraph("caixa", "para", "p " + markup)
	web.Label("caixa", "rotulo", "l " + markup, "campo")
	web.Input("caixa", "campo", "digite " + markup)
	web.Form("caixa", "formulario")
	web.Action("formulario", "acao", "a " + markup, func() {})
	web.Submit("formulario", "enviar", "s " + markup)
	web.Link("caixa", "ligacao", "k " + markup, "/itens")
	web.Paragraph("caixa", "", "sem id")
	web.Box("caixa", "")
	web.Box("caixa", "")
	web.Paragraph("", "fim", "fim")
	web.Wait()
}
`)
	b := open(t, url, "")
	b.waitText("fim", "fim")

	want := []node{
		{Tag: "p", Text: "texto " + markup},
		{Tag: "button", Text: "botão " + markup},
		{Tag: "div", ID: "caixa", Kids: []node{
			{Tag: "h1", ID: "titulo", Text: "h " + markup},
			{Tag: "p", ID: "para", Text: "p " + markup},
			{Tag: "label", ID: "rotulo", Text: "l " + markup, For: "campo"},
			{Tag: "input", ID: "campo", Type: "text", Placeholder: "digite " + markup},
			{Tag: "form", ID: "formulario", Kids: []node{
				{Tag: "button", ID: "acao", Text: "a " + markup, Type: "button"},
				{Tag: "button", ID: "enviar", Text: "s " + markup, Type: "submit"},
			}},
			{Tag: "a", ID: "ligacao", Text: "k " + markup, Href: "#/itens"},
			{Tag: "p", Text: "sem id"},
			{Tag: "div"},
			{Tag: "div"},
		}},
		{Tag: "p", ID: "fim", Text: "fim"},
	}
	if got := eval[[]node](b, describeBody); !reflect.DeepEqual(got, want) {
		t.Errorf("page elements:\n got %+v\nwant %+v", got, want)
	}
	if got := eval[string](b, `document.title`); got != "Título "+markup {
		t.Errorf("title %q", got)
	}
	if got := eval[bool](b, `document.getElementById('injetado') === null && window.__injetado === undefined`); !got {
		t.Error("markup in a text became part of the page")
	}
}

func TestEventsAndElementProperties(t *testing.T) {
	t.Parallel()
	url := build(t, "events", `package main

import "velapp/stdlib/web"

func main() {
	web.CSS("#saida { margin-left: 7px }")
	web.Button("Clique aqui", func() { web.Text("Você clicou!") })
	web.Form("", "formulario")
	web.Input("formulario", "campo", "nome")
	web.Submit("formulario", "enviar", "Enviar")
	web.Paragraph("", "saida", "")
	web.Paragraph("", "eco", "")
	web.Box("", "caixa")
	web.Paragraph("", "valor-caixa", "[" + web.Value("caixa") + "]")
	web.OnSubmit("formulario", func() { web.SetText("saida", "enviado: " + web.Value("campo")) })
	web.OnInput("campo", func() { web.SetText("eco", web.Value("campo")) })
	web.Action("", "mudar", "mudar", func() {
		web.SetValue("campo", "novo <b>")
		web.Class("saida", "destaque erro")
		web.Style("saida", "color", "rgb(255, 0, 0)")
		web.Style("saida", "backgroundColor", "rgb(0, 0, 255)")
		web.Show("saida", false)
		web.Clear("eco")
	})
	web.Action("", "mostrar", "mostrar", func() { web.Show("saida", true) })
	web.Paragraph("", "pronto", "pronto")
	web.Wait()
}
`)
	b := open(t, url, "")
	b.waitText("pronto", "pronto")

	if got := b.text("valor-caixa"); got != "[]" {
		t.Errorf("Value of a div = %q, want []", got)
	}
	if got := eval[[]string](b, `[...document.head.querySelectorAll('style')].map(s => s.textContent)`); !reflect.DeepEqual(got, []string{"#saida { margin-left: 7px }"}) {
		t.Errorf("style elements in head %q", got)
	}
	if got := eval[string](b, `getComputedStyle(document.getElementById('saida')).marginLeft`); got != "7px" {
		t.Errorf("CSS not applied: margin-left %q", got)
	}

	// Each click calls the handler once.
	b.click("body > button")
	b.click("body > button")
	clicked := `[...document.querySelectorAll('body > p')].filter(p => p.textContent === 'Você clicou!').length`
	b.waitFor(clicked + ` === 2`)

	// Typing fires input events; submitting calls the handler and stays on the page.
	b.run(chromedp.SendKeys("#campo", "olá <i>"))
	b.waitText("eco", "olá <i>")
	b.run(chromedp.Evaluate(`window.__marca = location.href`, nil))
	b.click("#enviar")
	b.waitText("saida", "enviado: olá <i>")
	time.Sleep(300 * time.Millisecond)
	if got := eval[bool](b, `window.__marca === location.href`); !got {
		t.Error("submitting the form left the page")
	}

	b.click("#mudar")
	b.waitFor(`document.getElementById('saida').hidden === true`)
	got := eval[map[string]any](b, `(() => {
		const saida = document.getElementById('saida');
		return {value: document.getElementById('campo').value, className: saida.className,
			color: saida.style.color, background: saida.style.backgroundColor,
			eco: document.getElementById('eco').textContent};
	})()`)
	want := map[string]any{"value": "novo <b>", "className": "destaque erro", "color": "rgb(255, 0, 0)",
		"background": "rgb(0, 0, 255)", "eco": ""}
	if !reflect.DeepEqual(got, want) {
		t.Errorf("after the action: %v, want %v", got, want)
	}
	b.click("#mostrar")
	b.waitFor(`document.getElementById('saida').hidden === false`)
}

func TestStateAndBindings(t *testing.T) {
	t.Parallel()
	url := build(t, "state", `package main

import "velapp/stdlib/web"

func main() {
	web.State("n", "1")
	web.Box("", "envolve")
	web.Paragraph("", "a", "x")
	web.Paragraph("envolve", "b", "x")
	web.Paragraph("", "c", "x")
	web.BindText("n", "a")
	web.BindText("n", "a")
	web.BindText("n", "b")
	web.BindText("vazio", "c")
	web.Paragraph("", "leitura", "n=" + web.GetState("n") + " ausente=[" + web.GetState("ausente") + "]")
	web.State("n", "2")
	web.Action("", "mudar", "mudar", func() {
		web.Clear("envolve")
		web.SetState("n", "3 <b>x</b>")
		web.Paragraph("", "depois", "n=" + web.GetState("n"))
	})
	web.Paragraph("", "pronto", "pronto")
	web.Wait()
}
`)
	b := open(t, url, "")
	b.waitText("pronto", "pronto")
	for id, want := range map[string]string{
		"a": "1", "b": "1", "c": "", "leitura": "n=1 ausente=[]",
	} {
		if got := b.text(id); got != want {
			t.Errorf("before SetState, #%s shows %q, want %q", id, got, want)
		}
	}

	// SetState updates the bound elements still on the page (b was removed).
	b.click("#mudar")
	b.waitText("depois", "n=3 <b>x</b>")
	for id, want := range map[string]string{"a": "3 <b>x</b>", "b": "<none>", "c": ""} {
		if got := b.text(id); got != want {
			t.Errorf("after SetState, #%s shows %q, want %q", id, got, want)
		}
	}
	if got := eval[int](b, `document.getElementById('a').children.length`); got != 0 {
		t.Errorf("state text became %d elements", got)
	}
}

func TestProgramStops(t *testing.T) {
	t.Parallel()
	cases := []struct {
		name, body, message string
	}{
		{"duplicate id", `web.Paragraph("", "x", "um")
	web.Paragraph("", "x", "dois")`, "ID duplicado: x"},
		{"duplicate id of another kind and parent", `web.Box("", "z")
	web.Heading("z", "z", "titulo")`, "ID duplicado: z"},
		{"missing parent", `web.Paragraph("", "x", "um")
	web.Paragraph("nada", "y", "texto")`, "Elemento pai inexistente: nada"},
		{"missing element", `web.Paragraph("", "x", "um")
	web.SetText("fantasma", "texto")`, "Elemento inexistente: fantasma"},
	}
	for i, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			t.Parallel()
			url := build(t, fmt.Sprintf("stop%d", i), `package main

import "velapp/stdlib/web"

func main() {
	`+c.body+`
	web.Paragraph("", "depois", "depois")
	web.Wait()
}
`)
			b := open(t, url, "")
			b.waitFor(`typeof go === 'object' && go.exited === true`)
			lines := strings.Split(b.console(), "\n")
			if !contains(lines, "panic: "+c.message) || !contains(lines, "exit code: 2") {
				t.Errorf("console does not show the panic %q and exit code 2:\n%s", c.message, strings.Join(lines, "\n"))
			}
			if got := eval[int](b, `document.querySelectorAll('#x').length`); got > 1 {
				t.Errorf("%d elements with the ID x", got)
			}
			if got := b.text("depois"); got != "<none>" {
				t.Error("the program went on after stopping")
			}
		})
	}
}

func contains(lines []string, line string) bool {
	for _, l := range lines {
		if l == line {
			return true
		}
	}
	return false
}

func TestRoutes(t *testing.T) {
	t.Parallel()
	url := build(t, "routes", `package main

import "velapp/stdlib/web"

func main() {
	web.Paragraph("", "inicial", web.Route())
	web.Paragraph("", "rota", "")
	web.OnRoute(func() { web.SetText("rota", web.Route()) })
	web.Link("", "sobre", "Sobre", "/sobre")
	web.Action("", "ir", "ir", func() { web.Navigate("/contato") })
	web.Paragraph("", "pronto", "pronto")
	web.Wait()
}
`)
	cases := []struct{ hash, want string }{
		{"", "/"},
		{"#", "/"},
		{"#/itens", "/itens"},
		{"#/itens/7?ordem=nome", "/itens/7?ordem=nome"},
	}
	for _, c := range cases {
		t.Run("hash "+c.hash, func(t *testing.T) {
			b := open(t, url+c.hash, "")
			b.waitText("pronto", "pronto")
			if got := b.text("inicial"); got != c.want {
				t.Errorf("Route() = %q, want %q", got, c.want)
			}
		})
	}

	b := open(t, url, "")
	b.waitText("pronto", "pronto")
	b.click("#sobre")
	b.waitText("rota", "/sobre")
	if got := eval[string](b, `location.hash`); got != "#/sobre" {
		t.Errorf("link led to hash %q", got)
	}
	b.click("#ir")
	b.waitText("rota", "/contato")
	if got := eval[string](b, `location.hash`); got != "#/contato" {
		t.Errorf("Navigate led to hash %q", got)
	}
}

func TestRequest(t *testing.T) {
	t.Parallel()
	cases := []struct {
		name, method, path, body string
		wantStatus               int
		wantText                 string
	}{
		{"get", "GET", "/api/eco", "", 200, "GET||"},
		{"get ignores the body", "GET", "/api/eco", "ignorado", 200, "GET||"},
		{"lower-case get", "get", "/api/eco", "ignorado", 200, "GET||"},
		{"head", "HEAD", "/api/eco", "ignorado", 200, ""},
		{"post sends body as JSON", "POST", "/api/eco", `{"a":"<b>"}`, 200, `POST|application/json|{"a":"<b>"}`},
		{"delete", "DELETE", "/api/eco", "", 200, "DELETE|application/json|"},
		{"path relative to the page", "GET", "../api/eco", "", 200, "GET||"},
		{"full address of the page's origin", "PUT", baseURL + "/api/eco", "1", 200, "PUT|application/json|1"},
		{"error status is a response", "GET", "/api/ausente", "", 404, "nada aqui"},
		{"redirect refused", "GET", "/api/redireciona", "", 0, "Falha na requisição"},
		{"other port", "GET", otherURL + "/dados", "", 0, "Origem externa não permitida"},
		{"other host name", "POST", strings.Replace(baseURL, "127.0.0.1", "localhost", 1) + "/api/eco", "x", 0, "Origem externa não permitida"},
		{"scheme-relative address", "GET", "//exemplo.invalid/api/eco", "", 0, "Origem externa não permitida"},
		{"other scheme", "GET", "data:text/plain,oi", "", 0, "Origem externa não permitida"},
		{"unparsable address", "GET", "http://[::1", "", 0, "Falha na requisição"},
	}
	var program strings.Builder
	program.WriteString("package main\n\nimport (\n\t\"fmt\"\n\t\"velapp/stdlib/web\"\n)\n\nfunc main() {\n")
	program.WriteString("\tshow := func(id string) func(int, string) {\n" +
		"\t\treturn func(status int, text string) { web.Paragraph(\"\", id, fmt.Sprintf(\"%d|%s\", status, text)) }\n\t}\n")
	for i, c := range cases {
		fmt.Fprintf(&program, "\tweb.Request(%q, %q, %q, show(\"r%d\"))\n", c.method, c.path, c.body, i)
	}
	program.WriteString("\tweb.Fetch(\"/api/eco\", show(\"fetch\"))\n")
	// A request started from a click handler must not block the page.
	program.WriteString("\tweb.Action(\"\", \"botao\", \"buscar\", func() { web.Fetch(\"/api/eco\", show(\"clique\")) })\n")
	program.WriteString("\tweb.Wait()\n}\n")
	url := build(t, "request", program.String())

	before := otherHits.Load()
	b := open(t, url, "")
	b.waitText("fetch", "200|GET||")
	for i, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			b := &tab{t, b.ctx}
			b.waitText(fmt.Sprintf("r%d", i), fmt.Sprintf("%d|%s", c.wantStatus, c.wantText))
		})
	}
	b.click("#botao")
	b.waitText("clique", "200|GET||")
	if hits := otherHits.Load() - before; hits != 0 {
		t.Errorf("the other origin received %d requests", hits)
	}
}

func TestRequestAbortsAfter15Seconds(t *testing.T) {
	t.Parallel()
	url := build(t, "slow", `package main

import (
	"fmt"
	"time"
	"velapp/stdlib/web"
)

func main() {
	start := time.Now()
	web.Fetch("/api/lento", func(status int, text string) {
		web.Paragraph("", "resultado", fmt.Sprintf("%d|%s", status, text))
		web.Paragraph("", "ms", fmt.Sprint(time.Since(start).Milliseconds()))
	})
	web.Wait()
}
`)
	b := open(t, url, "")
	var ok bool
	b.run(chromedp.Poll(`document.getElementById('resultado') !== null`, &ok, chromedp.WithPollingTimeout(30*time.Second)))
	if got := b.text("resultado"); got != "0|Falha na requisição" {
		t.Errorf("slow request ended with %q", got)
	}
	var ms int
	fmt.Sscan(b.text("ms"), &ms)
	if ms < 14500 || ms > 17500 {
		t.Errorf("slow request ended after %d ms, want about 15000", ms)
	}
}

func TestLocalStorage(t *testing.T) {
	t.Parallel()
	// A key of its own, so a second run in the same profile starts empty too.
	key := fmt.Sprintf("velora-teste-%d", time.Now().UnixNano())
	url := build(t, "storage", fmt.Sprintf(`package main

import (
	"fmt"
	"strings"
	"velapp/stdlib/web"
)

const key = %q

func main() {
	web.Paragraph("", "antes", "[" + web.Load(key) + "]")
	saved := web.Save(key, "1 <b>")
	web.Paragraph("", "salvo", fmt.Sprint(saved) + "|" + web.Load(key))
	web.Paragraph("", "ausente", "[" + web.Load(key + "-ausente") + "]")
	// Larger than any origin's quota: the storage refuses it.
	big := web.Save(key + "-grande", strings.Repeat("x", 12<<20))
	web.Paragraph("", "grande", fmt.Sprint(big) + "|[" + web.Load(key + "-grande") + "]")
	web.Paragraph("", "pronto", "pronto")
	web.Wait()
}
`, key))

	t.Run("available", func(t *testing.T) {
		b := open(t, url, "")
		b.waitText("pronto", "pronto")
		want := map[string]string{"antes": "[]", "salvo": "true|1 <b>", "ausente": "[]", "grande": "false|[]"}
		for id, w := range want {
			if got := b.text(id); got != w {
				t.Errorf("#%s = %q, want %q", id, got, w)
			}
		}
		if got := eval[string](b, fmt.Sprintf(`localStorage.getItem(%q)`, key)); got != "1 <b>" {
			t.Errorf("local storage holds %q", got)
		}
		// The value outlives the page.
		b.run(chromedp.Reload())
		b.waitText("pronto", "pronto")
		if got := b.text("antes"); got != "[1 <b>]" {
			t.Errorf("after reload Load gives %q", got)
		}
	})

	t.Run("unavailable", func(t *testing.T) {
		b := open(t, url, `Object.defineProperty(window, 'localStorage', {
  configurable: true, get() { throw new DOMException('acesso negado', 'SecurityError'); } });`)
		b.waitText("pronto", "pronto")
		want := map[string]string{"antes": "[]", "salvo": "false|", "ausente": "[]", "grande": "false|[]"}
		for id, w := range want {
			if got := b.text(id); got != w {
				t.Errorf("#%s = %q, want %q", id, got, w)
			}
		}
	})
}
