// Which bar the pointer is over, and where its tooltip goes.
import { computed, ref, toValue, type CSSProperties, type MaybeRefOrGetter } from 'vue'
import type { ChartBar, ChartTooltipData } from './chart-types'

/** Half the tooltip's width: its centre keeps this far from either side of the container. */
const TOOLTIP_HALF_WIDTH = 90

export interface ChartHoverOptions {
  svgWidth: number
  bars: MaybeRefOrGetter<readonly ChartBar[]>
  barWidth: MaybeRefOrGetter<number>
}

/** The first bar whose horizontal range (ends included) holds the chart-unit position, or null. */
export function barIndexAt(bars: readonly ChartBar[], barWidth: number, x: number): number | null {
  const index = bars.findIndex((bar) => x >= bar.x && x <= bar.x + barWidth)
  return index === -1 ? null : index
}

export function tooltipFor(bar: ChartBar | undefined): ChartTooltipData | null {
  if (!bar || bar.totalHeight === 0) return null
  return {
    dateLabel: bar.dateLabel,
    totalLabel: bar.totalLabel,
    billableLabel: bar.billableLabel,
    segments: [...bar.segments].sort((a, b) => b.durationSecs - a.durationSecs),
  }
}

export function tooltipPlacement(pointer: { x: number; y: number } | null, containerWidth: number | null): CSSProperties {
  if (!pointer || containerWidth === null) return { display: 'none' }
  const left = Math.min(Math.max(pointer.x, TOOLTIP_HALF_WIDTH), containerWidth - TOOLTIP_HALF_WIDTH)
  return { left: `${left}px`, top: `${pointer.y - 12}px`, transform: 'translate(-50%, -100%)' }
}

export function useChartHover(options: ChartHoverOptions) {
  const svgRef = ref<SVGSVGElement | null>(null)
  const containerRef = ref<HTMLElement | null>(null)
  const hoveredIndex = ref<number | null>(null)
  const mousePos = ref<{ x: number; y: number } | null>(null)

  function onMouseMove(event: MouseEvent) {
    const svg = svgRef.value
    const container = containerRef.value
    if (!svg || !container) return
    const svgBox = svg.getBoundingClientRect()
    const x = svgBox.width > 0 ? ((event.clientX - svgBox.left) / svgBox.width) * options.svgWidth : 0
    hoveredIndex.value = barIndexAt(toValue(options.bars), toValue(options.barWidth), x)
    const box = container.getBoundingClientRect()
    mousePos.value = { x: event.clientX - box.left, y: event.clientY - box.top }
  }

  function onMouseLeave() {
    hoveredIndex.value = null
    mousePos.value = null
  }

  const tooltip = computed(() => (hoveredIndex.value === null ? null : tooltipFor(toValue(options.bars)[hoveredIndex.value])))
  const tooltipStyle = computed(() => tooltipPlacement(mousePos.value, containerRef.value ? containerRef.value.getBoundingClientRect().width : null))

  return { svgRef, containerRef, hoveredIndex, mousePos, tooltip, tooltipStyle, onMouseMove, onMouseLeave }
}
