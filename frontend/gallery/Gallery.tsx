import { Boxes, DollarSign, PackageOpen, Settings, ShoppingCart, Wine } from "lucide-react";
import { useState, type ReactNode } from "react";
import { colors } from "../ui/colors";
import { formatCurrency } from "../domain/money";
import type { Product } from "../domain/records";
import { Barcode } from "../ui/Barcode";
import { BrandHeader } from "../ui/BrandHeader";
import { Button } from "../ui/Button";
import { Card } from "../ui/Card";
import { DeltaBadge } from "../ui/DeltaBadge";
import { EmptyState } from "../ui/EmptyState";
import { Field } from "../ui/Field";
import { IconBadge } from "../ui/IconBadge";
import { InfoRow } from "../ui/InfoRow";
import { Input } from "../ui/Input";
import { KpiCard } from "../ui/KpiCard";
import { Modal } from "../ui/Modal";
import { ProductPicker } from "../ui/ProductPicker";
import { Select } from "../ui/Select";
import { SettingsSection } from "../ui/SettingsSection";
import { useAnimatedNumber } from "../ui/useAnimatedNumber";
import { sampleProducts } from "./sampleProducts";

function Section({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <section data-testid={id} className="mb-8">
      <h2 className="t-eyebrow mb-3">{title}</h2>
      {children}
    </section>
  );
}

function Picker() {
  const [value, setValue] = useState("");
  const [entered, setEntered] = useState<Product | null>(null);
  return (
    <div className="grid max-w-3xl grid-cols-2 gap-4">
      <div>
        <ProductPicker products={sampleProducts} value={value} onChange={setValue} onEnterItem={setEntered} />
        <p className="mt-2 text-sm">
          escolhido: <span data-testid="picker-value">{value}</span> · Enter: <span data-testid="picker-entered">{entered?.id ?? ""}</span>
        </p>
      </div>
      <ProductPicker products={sampleProducts} value={value} onChange={setValue} large />
    </div>
  );
}

function Dialogs() {
  const [standard, setStandard] = useState(false);
  const [nested, setNested] = useState(false);
  const [fullPage, setFullPage] = useState(false);
  const [closes, setCloses] = useState(0);
  const close = (set: (open: boolean) => void) => () => {
    set(false);
    setCloses((n) => n + 1);
  };
  return (
    <div className="flex gap-3">
      <Button onClick={() => setStandard(true)}>Abrir diálogo</Button>
      <Button variant="ghost" onClick={() => setFullPage(true)}>
        Abrir página de cadastro
      </Button>
      <Button variant="ghost" onClick={() => (setStandard(true), setNested(true), setFullPage(true))}>
        Abrir três
      </Button>
      <span data-testid="modal-closes">{closes}</span>
      {fullPage ? (
        <Modal title="Novo produto" subtitle="Cadastro de teste" fullPage onClose={close(setFullPage)} footer={<Button>Salvar</Button>}>
          <Field label="Nome">
            <Input placeholder="Ex.: Cerveja" />
          </Field>
          <Field label="Marca">
            <Input />
          </Field>
          <Field label="Categoria">
            <Select defaultValue="b">
              <option value="b">Cervejas</option>
              <option value="v">Vinhos</option>
            </Select>
          </Field>
        </Modal>
      ) : null}
      {standard ? (
        <Modal title="Diálogo padrão" subtitle="Um subtítulo" icon={Wine} wide xwide onClose={close(setStandard)} footer={<Button>Confirmar</Button>}>
          <p data-testid="standard-body">Conteúdo do diálogo.</p>
          <Button variant="ghost" onClick={() => setNested(true)}>
            Abrir outro
          </Button>
        </Modal>
      ) : null}
      {nested ? (
        <Modal title="Diálogo de cima" onClose={close(setNested)}>
          <p>Outro diálogo.</p>
        </Modal>
      ) : null}
    </div>
  );
}

function Animated() {
  const [target, setTarget] = useState(100);
  const shown = useAnimatedNumber(target);
  return (
    <div className="flex items-center gap-4">
      <Button variant="ghost" onClick={() => setTarget(100)}>
        100
      </Button>
      <Button variant="ghost" onClick={() => setTarget(300)}>
        300
      </Button>
      <span data-testid="animated-value" className="t-num">
        {shown}
      </span>
      <div className="w-64">
        <KpiCard icon={DollarSign} label="Faturamento" numericValue={target * 10} format={formatCurrency} sub="no mês" tone="good" comparison={{ pct: -12.4, label: "mês anterior", invert: true }} onClick={() => {}} />
      </div>
    </div>
  );
}

export function Gallery() {
  const [field, setField] = useState("");
  return (
    <main className="min-h-screen p-8" style={{ background: colors.bg, color: colors.cream }}>
      <div className="mb-6 w-72 rounded-2xl" style={{ background: colors.panel }}>
        <BrandHeader />
      </div>

      <Section id="buttons" title="Botões">
        <div className="flex gap-3">
          <Button data-testid="primary-button">Primário</Button>
          <Button variant="ghost">Secundário</Button>
          <Button variant="danger">Excluir</Button>
          <Button disabled>Desativado</Button>
        </div>
      </Section>

      <Section id="fields" title="Campos">
        <div className="grid max-w-xl grid-cols-2 gap-4">
          <Field label="Nome do cliente">
            <Input data-testid="field-input" value={field} onChange={(e) => setField(e.target.value)} placeholder="Ex.: Maria" />
          </Field>
          <Field label="Forma de pagamento">
            <Select>
              <option>PIX</option>
              <option>Dinheiro</option>
            </Select>
          </Field>
        </div>
      </Section>

      <Section id="cards" title="Cartões">
        <div className="grid max-w-4xl grid-cols-3 items-start gap-4">
          <Card className="p-4">
            <div className="flex items-center gap-3">
              <IconBadge icon={ShoppingCart} color={colors.brass} />
              <div>
                <InfoRow label="Vendas" value="42" />
                <DeltaBadge pct={-12.4} invert />
              </div>
            </div>
          </Card>
          <KpiCard icon={Boxes} label="Itens em estoque" value="1.204" tone="bad" comparison={{ pct: 8, label: "semana" }} />
          <EmptyState icon={PackageOpen} title="Nada por aqui" subtitle="Cadastre o primeiro produto" action={<Button>Cadastrar</Button>} />
        </div>
      </Section>

      <Section id="settings" title="Seção de configurações">
        <div className="max-w-xl">
          <SettingsSection id="secao-teste" icon={Settings} title="Backup" subtitle="Cópias automáticas">
            <p data-testid="section-content">Conteúdo da seção.</p>
          </SettingsSection>
        </div>
      </Section>

      <Section id="picker" title="Produto">
        <Picker />
      </Section>

      <Section id="dialogs" title="Diálogos">
        <Dialogs />
      </Section>

      <Section id="animated" title="Número animado">
        <Animated />
      </Section>

      <Section id="barcode" title="Código de barras">
        <div className="flex gap-4 rounded-xl bg-white p-3">
          <Barcode value="7891234567895" />
          <Barcode value="" />
        </div>
      </Section>
    </main>
  );
}
