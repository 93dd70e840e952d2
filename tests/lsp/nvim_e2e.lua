-- End-to-end test of `velora lsp` with Neovim's own LSP client, headless:
--   VELORA=... PROJECT=<copy of tests/lsp/fixture> nvim --headless -u NONE -i NONE -n -c 'luafile nvim_e2e.lua'
-- Opens main.vel (it has a type mistake), waits for the diagnostic, fixes the text by a
-- buffer edit (sent as an incremental change), jumps to a definition in the other
-- module, renames a function over both modules and formats the buffer. Every wait is
-- bounded; any failure ends Neovim with status 1 and a message on standard error.
-- Written for Neovim 0.7 (Debian 12) and later.

local VELORA = assert(os.getenv('VELORA'), 'VELORA não definido')
local PROJECT = assert(os.getenv('PROJECT'), 'PROJECT não definido')
local WAIT_MS = 10000

local function fail(message)
  error({ velora_test = message }, 0)
end

local function expect_eq(what, got, want)
  if not vim.deep_equal(got, want) then
    fail(string.format('%s:\n  esperado %s\n  recebido %s', what, vim.inspect(want), vim.inspect(got)))
  end
end

local server_exit = nil -- { code, signal } once the server process has ended

-- Waits for `condition`, at most WAIT_MS; fails at once if the server ends meanwhile
-- (unless its end is what is awaited).
local function wait_for(what, condition)
  local ended = false
  local ok = vim.wait(WAIT_MS, function()
    if condition() then return true end
    ended = server_exit ~= nil
    return ended
  end, 10)
  if ended then fail('o servidor terminou esperando ' .. what .. ': ' .. vim.inspect(server_exit)) end
  if not ok then fail('tempo esgotado esperando ' .. what) end
end

local function buffer_text(bufnr)
  return table.concat(vim.api.nvim_buf_get_lines(bufnr, 0, -1, true), '\n') .. '\n'
end

local main_path = PROJECT .. '/main.vel'
local loja_path = PROJECT .. '/src/loja/loja.vel'
local main_uri = vim.uri_from_fname(main_path)
local loja_uri = vim.uri_from_fname(loja_path)

-- What the server published, as it sent it (positions in UTF-16 code units), by URI.
local published = {}    -- uri -> list of diagnostics of the latest notification
local publications = {} -- uri -> number of notifications
local changes_sent = {} -- the didChange parameters the client sent

local function run()
  vim.lsp.set_log_level(vim.log.levels.OFF or vim.log.levels.ERROR)
  local handlers = {
    ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
      published[result.uri] = result.diagnostics
      publications[result.uri] = (publications[result.uri] or 0) + 1
      return vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
    end,
  }
  local client_id = vim.lsp.start_client({
    name = 'velora',
    cmd = { VELORA, 'lsp' },
    root_dir = PROJECT,
    handlers = handlers,
    flags = { debounce_text_changes = 0, allow_incremental_sync = true },
    on_exit = function(code, signal) server_exit = { code = code, signal = signal } end,
  })
  if not client_id then fail('vim.lsp.start_client falhou') end

  vim.cmd('edit ' .. vim.fn.fnameescape(main_path))
  local main_buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(main_buf, client_id)
  local client = vim.lsp.get_client_by_id(client_id)
  wait_for('a resposta de initialize', function() return client.initialized end)
  local notify = client.notify
  client.notify = function(method, params)
    if method == 'textDocument/didChange' then table.insert(changes_sent, vim.deepcopy(params)) end
    return notify(method, params)
  end

  -- 1. The type mistake on line 5: `10` where rótulo takes a string. Before it, é and
  -- ó are one UTF-16 unit (two bytes) each, the rocket two units (four bytes).
  wait_for('o diagnóstico de main.vel', function() return published[main_uri] ~= nil and #published[main_uri] > 0 end)
  local d = published[main_uri]
  expect_eq('quantidade de diagnósticos de main.vel', #d, 1)
  expect_eq('início do diagnóstico (UTF-16)', d[1].range.start, { line = 4, character = 33 })
  expect_eq('mensagem do diagnóstico', d[1].message,
    'tipo incompatível no argumento 1 de loja.rótulo: esperado string, recebido int')
  expect_eq('gravidade, código e origem', { d[1].severity, d[1].code, d[1].source }, { 1, 'E003', 'velora' })
  local shown = vim.diagnostic.get(main_buf)
  expect_eq('diagnósticos no buffer', #shown, 1)
  expect_eq('linha e coluna em bytes no buffer', { shown[1].lnum, shown[1].col }, { 4, 37 })

  -- 2. The fix: replace the bytes of `10` by a string, as typing would.
  local line5 = vim.api.nvim_buf_get_lines(main_buf, 4, 5, true)[1]
  local from, to = line5:find('10', 1, true)
  local before = publications[main_uri]
  vim.api.nvim_buf_set_text(main_buf, 4, from - 1, 4, to, { '"lápis"' })
  wait_for('diagnósticos de main.vel depois da correção',
    function() return publications[main_uri] > before and #published[main_uri] == 0 end)
  expect_eq('diagnósticos no buffer depois da correção', #vim.diagnostic.get(main_buf), 0)
  expect_eq('didChange enviados', #changes_sent, 1)
  local change = changes_sent[1].contentChanges
  expect_eq('uma mudança incremental', #change, 1)
  expect_eq('faixa da mudança incremental (UTF-16)', change[1].range,
    { start = { line = 4, character = 33 }, ['end'] = { line = 4, character = 35 } })
  expect_eq('texto da mudança incremental', change[1].text, '"lápis"')

  -- 3. Definition of preço_final (line 4) in the other module, and the jump there.
  local params = { textDocument = { uri = main_uri }, position = { line = 3, character = 32 } }
  local responses = vim.lsp.buf_request_sync(main_buf, 'textDocument/definition', params, WAIT_MS)
  local response = responses and responses[client_id]
  if not response then fail('sem resposta a textDocument/definition') end
  if response.err then fail('erro em textDocument/definition: ' .. vim.inspect(response.err)) end
  local location = response.result
  if vim.tbl_islist(location) then
    expect_eq('quantidade de definições', #location, 1)
    location = location[1]
  end
  expect_eq('definição de preço_final', location, {
    uri = loja_uri,
    range = { start = { line = 3, character = 7 }, ['end'] = { line = 3, character = 18 } },
  })
  vim.lsp.util.jump_to_location(location, 'utf-16')
  local loja_buf = vim.api.nvim_get_current_buf()
  expect_eq('arquivo depois do salto', vim.api.nvim_buf_get_name(loja_buf), loja_path)
  -- The cursor column is in bytes: "pub fn " is seven.
  expect_eq('cursor depois do salto', vim.api.nvim_win_get_cursor(0), { 4, 7 })
  vim.lsp.buf_attach_client(loja_buf, client_id)
  vim.cmd('buffer ' .. main_buf)

  -- 4. Rename rótulo (its second use, line 6) to etiqueta, over both modules.
  params = { textDocument = { uri = main_uri }, position = { line = 5, character = 13 }, newName = 'etiqueta' }
  responses = vim.lsp.buf_request_sync(main_buf, 'textDocument/rename', params, WAIT_MS)
  response = responses and responses[client_id]
  if not response then fail('sem resposta a textDocument/rename') end
  if response.err then fail('erro em textDocument/rename: ' .. vim.inspect(response.err)) end
  if not response.result then fail('textDocument/rename sem edição') end
  vim.lsp.util.apply_workspace_edit(response.result, 'utf-16')
  expect_eq('main.vel depois da renomeação', buffer_text(main_buf), table.concat({
    'import app.loja',
    '',
    'fn main() {',
    '    let total: float = loja.preço_final(10.0, 0.5)',
    '    print("café 🚀", loja.etiqueta("lápis"), total)',
    '  print(loja.etiqueta("caneta"))',
    '}',
    '',
  }, '\n'))
  expect_eq('loja.vel depois da renomeação', buffer_text(loja_buf), table.concat({
    'module loja',
    '',
    '// Preço de um item com a taxa aplicada.',
    'pub fn preço_final(preço: float, taxa: float) -> float {',
    '    return preço * (1.0 + taxa)',
    '}',
    '',
    'pub fn etiqueta(nome: string) -> string {',
    '    return f"Item: {nome}"',
    '}',
    '',
  }, '\n'))
  -- The server checks the edited buffers, not the files on disk (which still say
  -- rótulo): once it has both changes main.vel is clean and the new name is known.
  -- It answers requests in order, after the diagnostics of the analysis they need,
  -- so after the hover's answer every diagnostic of these changes has arrived.
  params = { textDocument = { uri = main_uri }, position = { line = 5, character = 14 } }
  responses = vim.lsp.buf_request_sync(main_buf, 'textDocument/hover', params, WAIT_MS)
  response = responses and responses[client_id]
  if not response or response.err or not response.result then
    fail('textDocument/hover sobre etiqueta: ' .. vim.inspect(response))
  end
  local hover = response.result.contents
  hover = type(hover) == 'table' and (hover.value or hover[1]) or hover
  if type(hover) ~= 'string' or not hover:find('fn etiqueta(nome: string) -> string', 1, true) then
    fail('hover sobre etiqueta sem a assinatura nova: ' .. vim.inspect(response.result))
  end
  expect_eq('diagnósticos de main.vel depois da renomeação', published[main_uri], {})
  expect_eq('diagnósticos de loja.vel depois da renomeação', published[loja_uri] or {}, {})
  expect_eq('diagnósticos nos buffers depois da renomeação',
    { #vim.diagnostic.get(main_buf), #vim.diagnostic.get(loja_buf) }, { 0, 0 })

  -- 5. Formatting: line 6 gets its four spaces.
  params = { textDocument = { uri = main_uri }, options = { tabSize = 4, insertSpaces = true } }
  responses = vim.lsp.buf_request_sync(main_buf, 'textDocument/formatting', params, WAIT_MS)
  response = responses and responses[client_id]
  if not response then fail('sem resposta a textDocument/formatting') end
  if response.err then fail('erro em textDocument/formatting: ' .. vim.inspect(response.err)) end
  vim.lsp.util.apply_text_edits(response.result or {}, main_buf, 'utf-16')
  expect_eq('main.vel formatado', vim.api.nvim_buf_get_lines(main_buf, 0, -1, true), {
    'import app.loja',
    '',
    'fn main() {',
    '    let total: float = loja.preço_final(10.0, 0.5)',
    '    print("café 🚀", loja.etiqueta("lápis"), total)',
    '    print(loja.etiqueta("caneta"))',
    '}',
  })

  -- 6. shutdown and exit: the server ends with status 0.
  vim.lsp.stop_client(client_id)
  wait_for('o fim do servidor', function() return server_exit ~= nil end)
  expect_eq('saída do servidor', server_exit, { code = 0, signal = 0 })
end

-- A hard limit for the whole run, on top of each bounded wait.
vim.defer_fn(function()
  io.stderr:write('nvim_e2e: tempo total esgotado\n')
  vim.cmd('cquit 1')
end, 120000)

local ok, err = pcall(run)
if ok then
  io.stdout:write('nvim_e2e: ok\n')
  vim.cmd('qall!')
else
  local message = type(err) == 'table' and err.velora_test or tostring(err)
  io.stderr:write('nvim_e2e: FALHOU: ' .. message .. '\n')
  vim.cmd('cquit 1')
end
